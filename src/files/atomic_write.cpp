#include "files/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tqr {
namespace {

namespace fs = std::filesystem;

class SystemFiles final : public FileSystem {
 public:
  int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  int Sync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int Rename(const char* from, const char* to) override { return ::rename(from, to); }
  int Unlink(const char* path) override { return ::unlink(path); }
};

// Symbolic links followed before a chain counts as a loop, as the system counts.
constexpr int kMaxLinks = 40;

// The file a write to `path` replaces: `path` itself, or the end of the chain of
// symbolic links it names (which need not exist yet). 0 or an errno value.
int FollowLinks(fs::path path, fs::path* target) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) {
      *target = path;
      return 0;
    }
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) return ec.value();
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return ELOOP;
}

// A descriptor of the seam, closed with the object unless closed before.
class OpenFile {
 public:
  OpenFile(FileSystem& files, int fd) : files_(files), fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) files_.Close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the close reports a failure (a write that did not land).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return files_.Close(fd) == 0;
  }

 private:
  FileSystem& files_;
  int fd_;
};

bool WriteAll(FileSystem& files, int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = files.Write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Syncs the directory so that the rename lasts. A directory that cannot be opened
// for reading, or a file system that cannot sync directories, gives nothing to wait
// for; 0 or an errno value.
int SyncDirectory(FileSystem& files, const fs::path& directory) {
  OpenFile dir(files, files.Open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (dir.get() < 0) return 0;
  if (files.Sync(dir.get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

// 0 or an errno value.
int ReplaceFile(FileSystem& files, const fs::path& target, std::string_view text) {
  const fs::path directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // A file that may not be written keeps its content, as when opened for writing;
  // one that may be written keeps its permissions.
  struct stat old_file {};
  const bool replacing = ::stat(target.c_str(), &old_file) == 0;
  if (replacing && S_ISDIR(old_file.st_mode)) return EISDIR;
  if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  fs::path temporary;
  int raw = -1;
  for (int attempt = 0; raw < 0 && attempt < 100; ++attempt) {
    temporary = directory / (".tqr7400-save-" + std::to_string(::getpid()) + "-" +
                             std::to_string(attempt) + ".tmp");
    raw = files.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) return errno;
  }
  if (raw < 0) return EEXIST;
  OpenFile file(files, raw);
  const bool written = (!replacing || ::fchmod(file.get(), old_file.st_mode & 07777) == 0) &&
                       WriteAll(files, file.get(), text) && files.Sync(file.get()) == 0 &&
                       file.Close() && files.Rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    const int error = errno;
    files.Unlink(temporary.c_str());
    return error;
  }
  return SyncDirectory(files, directory);
}

}  // namespace

FileSystem& SystemFileSystem() {
  static SystemFiles files;
  return files;
}

bool WriteFileAtomically(const fs::path& directory, const std::string& name, std::string_view text,
                         std::string* error, FileSystem& files) {
  fs::path target;
  int failure = FollowLinks(directory / name, &target);
  if (failure == 0) failure = ReplaceFile(files, target, text);
  if (failure == 0) return true;
  *error = FailureReason(failure);
  return false;
}

std::string FailureReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "PERMISSION DENIED";
    case ENOSPC:
      return "NO SPACE LEFT ON DEVICE";
    case EDQUOT:
      return "DISK QUOTA EXCEEDED";
    case EFBIG:
      return "FILE TOO LARGE";
    case EISDIR:
      return "IS A DIRECTORY";
    case EROFS:
      return "READ-ONLY FILE SYSTEM";
    case ENOENT:
      return "NO SUCH FILE OR DIRECTORY";
    case ENOTDIR:
      return "NOT A DIRECTORY";
    case ENAMETOOLONG:
      return "FILE NAME TOO LONG";
    case ELOOP:
      return "TOO MANY LEVELS OF SYMBOLIC LINKS";
    case EIO:
      return "INPUT/OUTPUT ERROR";
    case EMFILE:
    case ENFILE:
      return "TOO MANY OPEN FILES";
    case EBUSY:
      return "DEVICE OR RESOURCE BUSY";
    case EINVAL:
      return "INVALID ARGUMENT";
    case EEXIST:
      return "FILE EXISTS";
    default:
      return "SYSTEM ERROR " + std::to_string(error);
  }
}

}  // namespace tqr
