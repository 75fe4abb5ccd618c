/*
 * Saves and loads the station's program as program files in the working directory. Both flows
 * clear the screen, show a heading and the directory listing, ask for a name and turn it into a
 * file name with ProgramFileName. Saving writes ProgramFileText through WriteFileAtomically;
 * loading reads through ReadNamedProgram, ProgramFileToLoad, ReadProgramFromFile and ReadWholeFile
 * into a table of its own before it replaces the station's program. Each flow sets st.ErrorRoute
 * before the steps that may fail, so TakeErrorRoute knows where to go. A successful save or load
 * calls KeepProgram, so the program counts as unchanged.
 */
#include "files/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/atomic_write.h"
#include "files/directory_listing.h"
#include "files/error_route.h"
#include "files/program_file_format.h"
#include "files/recovery.h"
#include "station/frame.h"

namespace tqr {
namespace {

namespace fs = std::filesystem;

// Counted without a typed extension, since SaveProgram applies WithoutExtension before the check.
constexpr size_t kMaxSaveNameLength = 8;

// Waits until the clock has moved on by one second, giving the processor away.
void PauseOneSecond(Station& st) {
  st.console.Present();  // the message must be seen during the pause
  const double start = st.clock.Now();
  while (st.clock.Now() - start < 1.0) st.clock.Nap();
}

// Only A to Z are folded, so the comparison does not depend on the locale.
char LowerCase(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerCase(x) == LowerCase(y);
         });
}

// A typed name without the ".TQ7" the operator may have typed (in any case): the
// station appends its own.
std::string_view WithoutExtension(std::string_view name) {
  const size_t n = kProgramFileExtension.size();
  // The name must be longer than the extension: "demo.tq7" becomes "demo", while a bare ".TQ7"
  // stays as typed and so never becomes empty.
  if (name.size() > n && SameIgnoringCase(name.substr(name.size() - n), kProgramFileExtension))
    name.remove_suffix(n);
  return name;
}

// The reason of an errno value as a lower-case clause, in English whatever the locale.
std::string ErrnoClause(int error) {
  std::string text = FailureReason(error);
  std::transform(text.begin(), text.end(), text.begin(), LowerCase);
  return text;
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

 private:
  int fd_;
};

// Reads a whole regular file, or says why not. The open does not wait: a named pipe
// would hold it (or the first read) until some writer came, and a device is no
// program file either.
bool ReadWholeFile(const fs::path& path, std::string* text, std::string* why) {
  const std::string too_large = "larger than any program file";
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    *why = ErrnoClause(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    *why = ErrnoClause(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *why = S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
    return false;
  }
  // Refuses a large file before reading it; the check inside the loop also stops a file that grows
  // while it is being read.
  if (static_cast<unsigned long long>(info.st_size) > kMaxProgramFileBytes) {
    *why = too_large;
    return false;
  }
  text->clear();
  text->reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      *why = ErrnoClause(errno);
      return false;
    }
    if (n == 0) return true;
    text->append(buffer, static_cast<size_t>(n));
    if (text->size() > kMaxProgramFileBytes) {
      *why = too_large;
      return false;
    }
  }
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

std::unique_ptr<ProgramTable> ReadNamedProgram(const fs::path& directory, const std::string& name,
                                               std::string* why) {
  const fs::path given(name);
  std::string file;
  if (given.filename().empty() || !ProgramFileName(given.filename().string(), &file)) {
    std::error_code ec;
    // A name ending in '/' has no file name part; it is reported as a directory when one of that
    // name exists under `directory`, otherwise as naming no program file.
    const bool folder = !name.empty() && fs::is_directory(directory / given, ec);
    *why = folder ? name + ": is a directory" : "'" + name + "' names no program file";
    return nullptr;
  }
  std::string several;
  // The directory part of the typed name is kept, so "SUB/demo" looks for the program file in
  // `directory`/SUB.
  const fs::path path = ProgramFileToLoad(directory / given.parent_path(), file, &several);
  auto table = std::make_unique<ProgramTable>();
  std::string reason;
  if (ReadProgramFromFile(path, *table, &reason)) return table;
  *why = (given.parent_path() / path.filename()).string() + ": " +
         (several.empty() ? reason : several);
  return nullptr;
}

bool ProgramFileName(const std::string& name, std::string* file) {
  if (name.find('/') != std::string::npos) return false;
  *file = std::string(WithoutExtension(name)) + std::string(kProgramFileExtension);
  return true;
}

fs::path ProgramFileToLoad(const fs::path& directory, const std::string& file, std::string* why) {
  const fs::path exact = directory / file;
  std::error_code ec;
  // symlink_status, so that anything of the exact name, even a dangling link, is what gets read;
  // the case-blind search runs only when nothing has that name.
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found) return exact;
  std::vector<std::string> matches;
  // An empty directory means the current one; an error while iterating ends the search with the
  // matches found so far.
  fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (SameIgnoringCase(name, file)) matches.push_back(name);
  }
  if (matches.size() == 1) return directory / matches.front();
  if (why != nullptr && matches.size() > 1) {
    // Sorted so that the message does not depend on the order of the directory's entries.
    std::sort(matches.begin(), matches.end());
    *why = "no such file, and " + std::to_string(matches.size()) +
           " files match it without regard to case:";
    for (const std::string& name : matches) *why += " " + name;
  }
  return exact;
}

bool ReadProgramFromFile(const fs::path& path, ProgramTable& table, std::string* why) {
  std::string reason;
  std::string text;
  int rows = 0;
  if (ReadWholeFile(path, &text, &reason)) {
    switch (ReadProgramFile(text, table, &rows)) {
      case ProgramFileRead::Complete:
        return true;
      case ProgramFileRead::Empty:
      case ProgramFileRead::RanOut:
        reason = "not a program file (line " + std::to_string(rows + 1) + ")";
        break;
      case ProgramFileRead::TooManyRows:
        reason = "over " + std::to_string(kMaxProgramLines) + " lines";
        break;
    }
  }
  // When ReadWholeFile failed, `reason` already holds its clause.
  if (why != nullptr) *why = reason;
  return false;
}

Next SaveProgram(Station& st) {
  return SaveProgram(st, SystemFileSystem());
}

Next SaveProgram(Station& st, FileSystem& files) {
  Console& c = st.console;
  for (;;) {
    // Set again on each pass: a listing failure is routed as SaveListing, and a name that is too
    // long starts the prompt over.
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
    // From here on, a failure of the save returns to main mode.
    st.ErrorRoute = ErrorRoute::MainMode;
    if (name.empty()) {
      RedrawScreen(st);
      return Next::Stay;
    }
    // "ABCDEFGH.tq7" passes, since the extension is not counted; "ABCDEFGHI" is refused, and after
    // the pause the listing and prompt are shown again.
    if (WithoutExtension(name).size() > kMaxSaveNameLength) {
      c.Cls();
      c.Locate(24, 1);
      c.Print("LIMIT THE NAME TO 8 OR LESS CHARACTERS");
      PauseOneSecond(st);
      continue;
    }
    std::string file;
    // A name with '/' is refused by ProgramFileName before anything is written and keeps "INVALID
    // NAME"; a failing WriteFileAtomically puts its own reason here.
    std::string reason = "INVALID NAME";
    if (!ProgramFileName(name, &file) ||
        !WriteFileAtomically(st.WorkingDirectory, file, ProgramFileText(st.ProgramTable), &reason,
                             files))
      return ReportNotSaved(st, reason);
    // The saved text becomes the kept one, so ProgramChanged is false until the next edit.
    KeepProgram(st);
    const std::string blanks(43, ' ');
    c.Locate(20, 1);
    // "SAVED" is padded to 43 characters so it covers whatever stood on row 20, and the same width
    // of blanks clears it after the pause.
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
  // Read into a table of its own: the program changes only when the file was whole.
  std::string why;
  auto loaded = ReadNamedProgram(st.WorkingDirectory, name, &why);
  if (!loaded) {
    std::transform(why.begin(), why.end(), why.begin(),
                   [](char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; });
    return TakeErrorRoute(st, why);
  }
  // The only place the station's program changes, reached only after the whole file was read.
  st.ProgramTable = std::move(*loaded);
  KeepProgram(st);
  c.Cls();
  // The cursor and window go back to the first line of the new program.
  st.CurrentLine = 1;
  st.WindowRow = 1;
  RedrawScreen(st);
  st.ErrorRoute = ErrorRoute::General;
  return Next::Stay;
}

}  // namespace tqr
