#pragma once
// Writing a whole file so that the old one stays whole until a complete, synced new
// one takes its place; the file system calls behind a seam that tests can watch.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tqr {

// The calls that change files, as the system makes them: each gives -1 (or a
// negative count) and sets errno on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  // Puts the file's (or directory's) content on the disk before it returns.
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
};

// The operating system's own calls.
FileSystem& SystemFileSystem();

// Writes `text` as the file `name` in `directory`: into a temporary file beside the
// target, synced, renamed over the target, then the directory synced, so that after a
// crash the target holds either its old or its whole new content. A symbolic link
// named `name` keeps pointing where it did: the file at the end of its chain is
// replaced, in that file's directory. A file that may not be written stays as it is;
// one that is replaced keeps its permissions. On failure nothing is left behind and
// `error` gets the reason in upper case ("PERMISSION DENIED").
bool WriteFileAtomically(const std::filesystem::path& directory, const std::string& name,
                         std::string_view text, std::string* error,
                         FileSystem& files = SystemFileSystem());

// An errno value in upper-case words for the screen: "NO SPACE LEFT ON DEVICE".
std::string FailureReason(int error);

}  // namespace tqr
