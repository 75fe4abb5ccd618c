#include "files/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "files/directory_listing.h"
#include "files/error_route.h"
#include "files/program_file_format.h"
#include "files/recovery.h"
#include "shell/frame.h"

namespace tqr {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxSaveNameLength = 8;

// Waits until the clock has moved on by one second, giving the processor away.
void PauseOneSecond(Station& st) {
  st.console.Present();  // the message must be seen during the pause
  const double start = st.clock.Now();
  while (st.clock.Now() - start < 1.0) st.clock.Nap();
}

// The file for a typed name, or nothing when the name would leave the directory.
bool ProgramFilePath(const Station& st, const std::string& name, fs::path* path) {
  if (name.find('/') != std::string::npos) return false;
  *path = st.WorkingDirectory / (name + std::string(kProgramFileExtension));
  return true;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and says whether the close went well (it may report a failed write).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads a whole regular file.
bool ReadWholeFile(const fs::path& path, std::string* text) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<unsigned long long>(info.st_size) > kMaxProgramFileBytes) return false;
  text->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    text->append(buffer, static_cast<size_t>(n));
    if (text->size() > kMaxProgramFileBytes) return false;
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes a temporary file beside `target` and renames it over `target`, so the old
// file stays whole until a complete new one takes its place.
bool ReplaceFile(const fs::path& target, std::string_view text) {
  const fs::path directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // A file that may not be written keeps its content, as when opened for writing;
  // one that may be written keeps its permissions.
  struct stat old_file {};
  const bool replacing = ::stat(target.c_str(), &old_file) == 0;
  if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  fs::path temporary;
  int raw = -1;
  for (int attempt = 0; raw < 0 && attempt < 100; ++attempt) {
    temporary = directory / (".tqr7400-save-" + std::to_string(::getpid()) + "-" +
                             std::to_string(attempt) + ".tmp");
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) return false;
  }
  if (raw < 0) return false;
  Fd fd(raw);
  const bool kept_mode = !replacing || ::fchmod(fd.get(), old_file.st_mode & 07777) == 0;
  const bool written = kept_mode && WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0 &&
                       fd.Close() && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The new name lasts only once the directory itself is on the disk.
  Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

// The heading and the listing both flows start with.
bool ShowListing(Station& st, std::string_view heading) {
  Console& c = st.console;
  c.Cls();
  c.Color(kRed, kBlack);
  c.Print(heading);
  c.EndLine();
  c.EndLine();
  return WriteDirectoryListing(c, st.WorkingDirectory);
}

}  // namespace

Next SaveProgram(Station& st) {
  Console& c = st.console;
  for (;;) {
    st.ErrorRoute = ErrorRoute::SaveListing;
    if (!ShowListing(st, "THE FILES IN THE DIRECTORY ARE:")) {
      const Next next = TakeErrorRoute(st);
      if (next != Next::Stay) return next;
    }
    c.Color(kBrightWhite, kBlue);
    c.Locate(21, 1);
    c.Print("PROGRAM SAVE:");
    c.Locate(22, 1);
    c.Print("PLEASE ENTER THE NAME OF THE PROGRAM TO SAVE");
    const std::string name = c.LineInput();
    st.ErrorRoute = ErrorRoute::MainMode;
    if (name.empty()) {
      RedrawScreen(st);
      return Next::Stay;
    }
    if (name.size() > kMaxSaveNameLength) {
      c.Cls();
      c.Locate(24, 1);
      c.Print("LIMIT THE NAME TO 8 OR LESS CHARACTERS");
      PauseOneSecond(st);
      continue;
    }
    fs::path path;
    if (!ProgramFilePath(st, name, &path) || !ReplaceFile(path, ProgramFileText(st.ProgramTable)))
      return TakeErrorRoute(st);
    KeepProgram(st);
    const std::string blanks(43, ' ');
    c.Locate(20, 1);
    c.Print("SAVED" + blanks.substr(5));
    PauseOneSecond(st);
    c.Locate(20, 1);
    c.Print(blanks);
    RedrawScreen(st);
    return Next::Stay;
  }
}

Next LoadProgram(Station& st) {
  Console& c = st.console;
  st.ErrorRoute = ErrorRoute::Load;
  if (!ShowListing(st, "THE FILES IN THE CURRENT DIRECTORY ARE:")) return TakeErrorRoute(st);
  c.Color(kWhite, kBlack);
  c.Locate(24, 1);
  c.Print("PLEASE ENTER THE NAME OF THE PROGRAM");
  const std::string name = c.LineInput();
  if (name.empty()) {
    RedrawScreen(st);
    return Next::MainMode;
  }
  fs::path path;
  std::string text;
  if (!ProgramFilePath(st, name, &path) || !ReadWholeFile(path, &text)) return TakeErrorRoute(st);
  // Read into a table of its own: the program changes only when the file was whole.
  auto loaded = std::make_unique<ProgramTable>();
  if (ReadProgramFile(text, *loaded) != ProgramFileRead::Complete) return TakeErrorRoute(st);
  st.ProgramTable = std::move(*loaded);
  KeepProgram(st);
  c.Cls();
  st.CurrentLine = 1;
  st.WindowRow = 1;
  RedrawScreen(st);
  st.ErrorRoute = ErrorRoute::General;
  return Next::Stay;
}

bool WriteProgramFile(const fs::path& path, const ProgramTable& table) {
  return ReplaceFile(path, ProgramFileText(table));
}

}  // namespace tqr
