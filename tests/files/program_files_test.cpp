// Saving and loading programs from main mode: screens, names, files and failure routes.
#include "files/program_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "files/atomic_write.h"
#include "files/directory_listing.h"
#include "files_station.h"
#include "station/frame.h"

namespace tqr {
namespace {

using testing::FilesStation;
using testing::Padded;
namespace fs = std::filesystem;

// The file form of the program row {"ACCL", "10", "", "", " 0"}: five quoted fields joined by
// commas and ended by CR LF. The save tests compare written files with it byte for byte, and the
// load tests read it back.
const std::string kAccl10 = "\"ACCL\",\"10\",\"\",\"\",\" 0\"\r\n";
// A GO row with its other four fields empty, 18 bytes in all. It fills the listings and stands as
// the content of old files that a failed save must leave whole.
const std::string kGoLine = "\"GO\",\"\",\"\",\"\",\"\"\r\n";

// Names of everything in a directory, sorted.
std::vector<std::string> DirectoryNames(const fs::path& dir) {
  // directory_iterator never yields "." or "..", so an empty directory gives an empty vector.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Sorting makes the comparisons independent of the order the file system lists entries in. Byte
  // order puts upper case before lower case, so "PROG.TQ7" sorts before "keep".
  std::sort(names.begin(), names.end());
  return names;
}

// The screen as RedrawScreen leaves it for the station's present state.
std::string RedrawnScreen(FilesStation& t) {
  // The screen is captured first and RedrawScreen is then run on the same station. The two
  // captures can only match if the flow had already left exactly what a redraw paints.
  const std::string now = testing::Utf8Screen(t.console);
  RedrawScreen(t.st);
  const std::string redrawn = testing::Utf8Screen(t.console);
  EXPECT_EQ(now, redrawn) << "the screen was not redrawn";
  return redrawn;
}

bool MatchesBytesFree(const std::string& row) {
  // regex_match must cover the whole padded row. Only the shape is checked, since the free byte
  // count depends on the machine's disk.
  return std::regex_match(row, std::regex(" [0-9]+ Bytes free *"));
}

void ExpectColours(const FilesStation& t, int row, int col, int fg, int bg) {
  // Both colours are checked on the single cell at row and col. The position is part of the
  // failure message so that a wrong cell can be found.
  EXPECT_EQ(t.console.At(row, col).fg, fg) << "row " << row << ", column " << col;
  EXPECT_EQ(t.console.At(row, col).bg, bg) << "row " << row << ", column " << col;
}

// --- Saving -------------------------------------------------------------------------------

TEST(SaveProgram, ShowsTheListingAndAsksForTheName) {
  FilesStation t;
  // Only names ending exactly in upper-case ".TQ7" are listed, so "lower.tq7", "C.TXT" and
  // "G.TQ7X" must not appear.
  for (const char* name : {"ALPHA.TQ7", "B.TQ7", "E.TQ7", "F.TQ7", "lower.tq7", "C.TXT", "G.TQ7X"})
    t.Write(name, kGoLine);
  // A directory with a matching name is still listed, marked <DIR> in the six columns that follow
  // the extension.
  fs::create_directory(t.File("DIRX.TQ7"));
  // RunUntilIdle returns true when the flow stops waiting for input. No answer is queued here, so
  // it halts at the name question.
  EXPECT_TRUE(t.RunUntilIdle([&] { SaveProgram(t.st); })) << "the flow must wait for a name";

  EXPECT_EQ(t.Row(1), Padded("THE FILES IN THE DIRECTORY ARE:"));
  EXPECT_EQ(t.Row(2), Padded(""));
  EXPECT_EQ(t.Row(3), Padded(t.dir.path().string()));
  // Each entry takes 18 characters: the name padded to 8, the 4-character extension, then 6 blanks
  // or "<DIR>" plus a blank. Four entries fill a row, so the fifth entry, F, wraps to row 5.
  EXPECT_EQ(t.Row(4), Padded("ALPHA   .TQ7      B       .TQ7      DIRX    .TQ7<DIR> E       .TQ7"));
  EXPECT_EQ(t.Row(5), Padded("F       .TQ7"));
  EXPECT_TRUE(MatchesBytesFree(t.Row(6))) << t.Row(6);
  EXPECT_EQ(t.Row(21), Padded("PROGRAM SAVE:"));
  EXPECT_EQ(t.Row(22), Padded("PLEASE ENTER THE NAME OF THE PROGRAM TO SAVE? "));
  ExpectColours(t, 1, 1, kRed, kBlack);
  ExpectColours(t, 3, 1, kGreen, kBlack);
  ExpectColours(t, 4, 1, kGreen, kBlack);
  ExpectColours(t, 6, 2, kGreen, kBlack);
  ExpectColours(t, 21, 1, kBrightWhite, kBlue);
  ExpectColours(t, 22, 45, kBrightWhite, kBlue);
  // The question is 46 characters including its trailing blank. The cursor therefore waits at
  // column 47, just after it. The '?' cell at column 45 carries the question's colours.
  EXPECT_EQ(t.console.Row(), 22);
  EXPECT_EQ(t.console.Col(), 47);
  // SaveListing is the error route while the listing and question are up. After the save it
  // returns to MainMode.
  EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::SaveListing);
}

TEST(SaveProgram, WithNoProgramFilesSaysSoAndGoesOn) {
  FilesStation t;
  t.Write("OTHER.TXT", "x");
  // A directory with no program file is not an error for the save: the flow still reaches the
  // question.
  EXPECT_TRUE(t.RunUntilIdle([&] { SaveProgram(t.st); })) << "the flow must go on to the question";
  EXPECT_EQ(t.Row(1), Padded("THE FILES IN THE DIRECTORY ARE:"));
  EXPECT_EQ(t.Row(2), Padded(""));
  EXPECT_EQ(t.Row(3), Padded(t.dir.path().string()));
  EXPECT_EQ(t.Row(4), Padded("no program files found"));
  // With no listing, no bytes-free row follows the message.
  EXPECT_EQ(t.Row(5), Padded(""));
  ExpectColours(t, 4, 1, kGreen, kBlack);
  EXPECT_EQ(t.Row(22), Padded("PLEASE ENTER THE NAME OF THE PROGRAM TO SAVE? "));
}

TEST(SaveProgram, WritesTheFileShowsSavedForOneSecondAndRedraws) {
  FilesStation t;
  // The table is indexed from 1. Row 2 stays empty and ends the program, which is why row 3 is
  // left out of the file.
  t.st.ProgramTable[1] = {"ACCL", "10", "", "", " 0"};
  t.st.ProgramTable[3] = {"QUIT", "", "", "", ""};  // behind the end: not saved
  t.console.Line("PROG");
  // next starts as Quit, so Stay can only come from SaveProgram's return.
  Next next = Next::Quit;
  // false means the flow ran to its end without waiting for a key.
  EXPECT_FALSE(t.RunUntilIdle([&] { next = SaveProgram(t.st); }));
  EXPECT_EQ(next, Next::Stay);
  EXPECT_EQ(t.Read("PROG.TQ7"), kAccl10);
  EXPECT_EQ(DirectoryNames(t.dir.path()), std::vector<std::string>{"PROG.TQ7"})
      << "no temporary file may stay behind";

  // The station's clock records every pause. A successful save makes exactly one, for the SAVED
  // message.
  ASSERT_EQ(t.clock.pauses.size(), 1u);
  const auto& pause = t.clock.pauses[0];
  // A stride of 81 takes each captured row as 80 characters plus a line end, so 19 * 81 is the
  // start of row 20.
  const std::string row20 = pause.screen.substr(19 * 81, 43);
  EXPECT_EQ(row20, "SAVED" + std::string(38, ' '));
  EXPECT_NEAR(pause.Length(), 1.0, 0.01);
  // The count of key reads is the same at both ends of the pause, so no key was taken while SAVED
  // showed.
  EXPECT_EQ(pause.reads_first, pause.reads_last) << "no key is read during the pause";
  RedrawnScreen(t);
  EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::MainMode);
}

TEST(SaveProgram, ReplacesAnOldFileOfTheSameName) {
  FilesStation t;
  // The old file is three rows long and the new program one row. Any leftover tail would show that
  // the file was written over in place rather than replaced.
  t.Write("PROG.TQ7", kGoLine + kGoLine + kGoLine);
  t.st.ProgramTable[1] = {"ACCL", "10", "", "", " 0"};
  t.console.Line("PROG");
  EXPECT_FALSE(t.RunUntilIdle([&] { SaveProgram(t.st); }));
  EXPECT_EQ(t.Read("PROG.TQ7"), kAccl10);
}

TEST(SaveProgram, TheReplacedFileKeepsItsPermissions) {
  FilesStation t;
  t.Write("PROG.TQ7", kGoLine);
  // Mode 0640 is set before the save. The save renames a new file over the old one, so the old
  // mode has to be carried over to the new file to survive.
  fs::permissions(t.File("PROG.TQ7"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  t.st.ProgramTable[1] = {"ACCL", "10", "", "", " 0"};
  t.console.Line("PROG");
  EXPECT_FALSE(t.RunUntilIdle([&] { SaveProgram(t.st); }));
  EXPECT_EQ(t.Read("PROG.TQ7"), kAccl10);
  EXPECT_EQ(fs::status(t.File("PROG.TQ7")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A write-protected file stays as it was, also in a directory the operator may write
// to; a write-protected directory takes no file. Run in a child process under an
// ordinary user, since root may write anything.
TEST(SaveProgram, WithoutPermissionNothingIsWrittenAndTheReasonShown) {
  // The first case leaves the directory writable, so a rename could replace the protected file.
  // The save must still refuse it. The second case makes the directory read-only, so no temporary
  // file can be created in it.
  const struct {
    std::string what;
    fs::perms file, directory;
  } cases[] = {
      {"a write-protected file",
       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::all},
      {"a write-protected directory", fs::perms::all,
       fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesStation t;
    t.Write("KEEP.TQ7", kGoLine);
    fs::permissions(t.File("KEEP.TQ7"), c.file);
    fs::permissions(t.dir.path(), c.directory);
    t.st.ProgramTable[1] = {"ACCL", "10", "", "", " 0"};
    t.console.Line("KEEP");
    // Only the child changes its user, so the parent keeps the rights it needs to restore the
    // directory and read the results.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Running as root, the child drops to the fixed id 65534. If that fails, exit code 3 reaches
      // the parent as a failure.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      Next next = Next::Stay;
      const bool waiting = t.RunUntilIdle([&] { next = SaveProgram(t.st); });
      // The child passes only when the flow waits for a key with the reason on row 24 and the
      // route is back at MainMode. _exit ends it without destructors or gtest's exit handling, so
      // only the exit code reports back.
      _exit(waiting && t.Row(24) == Padded("NOT SAVED: PERMISSION DENIED") &&
                    t.st.ErrorRoute == ErrorRoute::MainMode
                ? 0
                : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The directory is made writable again before any ASSERT can return early. That keeps it
    // readable for the checks and removable afterwards.
    fs::permissions(t.dir.path(), fs::perms::all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail and say why";
    EXPECT_EQ(t.Read("KEEP.TQ7"), kGoLine);
    EXPECT_EQ(DirectoryNames(t.dir.path()), std::vector<std::string>{"KEEP.TQ7"});
  }
}

TEST(SaveProgram, NameRules) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::vector<std::string> files;  // the directory afterwards
    // The number of limit messages shown before the name that is finally saved. Each adds one
    // pause ahead of the SAVED pause.
    int limit_messages;
  };
  // An extension is recognised in any case and replaced by upper-case ".TQ7". For example, "p.tq7"
  // becomes "p.TQ7". The 8-character limit is counted without it. ".TQ7" alone has nothing before
  // the dot, so it is kept whole as the name.
  const Case cases[] = {
      {"eight characters are saved", {"ABCDEFGH"}, {"ABCDEFGH.TQ7"}, 0},
      {"nine characters bring the limit message, then the flow starts again",
       {"ABCDEFGHI", "ABCDEFGH"},
       {"ABCDEFGH.TQ7"},
       1},
      {"case is kept, the extension is upper case", {"Mixed"}, {"Mixed.TQ7"}, 0},
      {"a typed extension is not doubled", {"P.TQ7"}, {"P.TQ7"}, 0},
      {"nor in another case, and the extension stays upper case", {"p.tq7"}, {"p.TQ7"}, 0},
      {"the limit is on the name without the extension", {"ABCDEFGH.Tq7"}, {"ABCDEFGH.TQ7"}, 0},
      {"the extension alone is a name", {".TQ7"}, {".TQ7.TQ7"}, 0},
      {"blanks are part of the name", {" A B"}, {" A B.TQ7"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilesStation t;
    t.st.ProgramTable[1] = {"ACCL", "10", "", "", " 0"};
    // All answers are queued up front. After a limit message the flow asks again and takes the
    // next one.
    for (const auto& answer : c.answers) t.console.Line(answer);
    EXPECT_FALSE(t.RunUntilIdle([&] { EXPECT_EQ(SaveProgram(t.st), Next::Stay); }));
    EXPECT_EQ(DirectoryNames(t.dir.path()), c.files);
    for (const auto& file : c.files) EXPECT_EQ(t.Read(file), kAccl10);
    // The pauses come in order: one per limit message, then the SAVED pause.
    ASSERT_EQ(t.clock.pauses.size(), static_cast<size_t>(c.limit_messages + 1));
    for (int i = 0; i < c.limit_messages; ++i) {
      const auto& pause = t.clock.pauses[i];
      std::string expected;
      // The limit message clears the screen and prints on row 24 alone. Rows 1 to 23 and row 25
      // stay blank.
      for (int row = 1; row <= 23; ++row) expected += Padded("") + "\n";
      expected += Padded("LIMIT THE NAME TO 8 OR LESS CHARACTERS") + "\n" + Padded("") + "\n";
      EXPECT_EQ(pause.screen, expected);
      EXPECT_NEAR(pause.Length(), 1.0, 0.01);
    }
  }
}

TEST(SaveProgram, AnEmptyAnswerRedrawsAndWritesNothing) {
  FilesStation t;
  t.st.ProgramTable[1] = {"GO", "", "", "", ""};
  // An empty line cancels the save. No file is written and no SAVED pause is made, yet the result
  // is still Stay and the screen is redrawn.
  t.console.Line("");
  Next next = Next::Quit;
  EXPECT_FALSE(t.RunUntilIdle([&] { next = SaveProgram(t.st); }));
  EXPECT_EQ(next, Next::Stay);
  EXPECT_TRUE(DirectoryNames(t.dir.path()).empty());
  EXPECT_TRUE(t.clock.pauses.empty());
  RedrawnScreen(t);
  EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::MainMode);
}

// Limits the size of files this process may write, for the lifetime of the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The old limits are kept so that the destructor can put them back.
    getrlimit(RLIMIT_FSIZE, &old_);
    // SIGXFSZ would otherwise end the test process at the first write past the limit.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    // Copying old_ keeps the hard limit. Only the soft limit is lowered, which needs no privilege.
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The size limit is restored before the signal handler, so no write ever runs under the limit
    // without SIGXFSZ ignored.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

// The bottom rows of a save that failed, as the operator sees them until a key.
void ExpectNotSaved(const FilesStation& t, const std::string& reason) {
  // A failed save puts the reason on row 24 and the key prompt on row 25, under the listing.
  EXPECT_EQ(t.Row(24), Padded("NOT SAVED: " + reason));
  EXPECT_EQ(t.Row(25), Padded("PRESS ANY KEY TO CONTINUE"));
  // Row(22, 46) takes the first 46 characters of row 22: exactly the question, without the typed
  // name.
  EXPECT_EQ(t.Row(22, 46), "PLEASE ENTER THE NAME OF THE PROGRAM TO SAVE? ")
      << "the listing and the question stay above";
  // The failure rings the bell once.
  EXPECT_EQ(t.console.Bells(), 1);
  EXPECT_TRUE(t.clock.pauses.empty()) << "no SAVED message";
}

TEST(SaveProgram, AFailedSaveSaysNotSavedAndWhyThenMainModeWithTheOldFileWhole) {
  struct Case {
    const char* what;
    std::string name;
    rlim_t file_size_limit;
    std::string reason;
    std::function<void(FilesStation&)> arrange;
    std::function<void(FilesStation&)> check;
  };
  // The old file is two GO rows, 36 bytes, so it is written before the limit takes effect and fits
  // under it.
  const std::string old = kGoLine + kGoLine;
  // Big enough for the old file, too small for the new one.
  const rlim_t kTight = 100;
  const Case cases[] = {
      {"the new file cannot be written in full", "PROG", kTight, "FILE TOO LARGE",
       [&](FilesStation& t) { t.Write("PROG.TQ7", old); },
       [&](FilesStation& t) { EXPECT_EQ(t.Read("PROG.TQ7"), old); }},
      {"a directory stands in the file's place", "PROG", RLIM_INFINITY, "IS A DIRECTORY",
       [&](FilesStation& t) {
         // A non-empty directory can't be replaced by a rename, so the save must fail. The file
         // inside must remain.
         fs::create_directory(t.File("PROG.TQ7"));
         t.Write("PROG.TQ7/inside", old);
       },
       [&](FilesStation& t) { EXPECT_EQ(t.Read("PROG.TQ7/inside"), old); }},
      {"a name with a slash would leave the directory", "SUB/P", RLIM_INFINITY, "INVALID NAME",
       [&](FilesStation& t) { fs::create_directory(t.File("SUB")); },
       [&](FilesStation& t) { EXPECT_TRUE(DirectoryNames(t.File("SUB")).empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs twice. With no key queued, the flow stays on the failure screen. With one
    // queued, it acknowledges the failure and returns MainMode.
    for (const bool acknowledge : {false, true}) {
      SCOPED_TRACE(acknowledge ? "key pressed" : "waiting for a key");
      FilesStation t;
      // Forty long rows make the new file big enough to pass the tight size limit.
      for (int n = 1; n <= 40; ++n)
        t.st.ProgramTable[n] = {"MAX", "5000", "", "a long comment", ""};
      const ProgramTable program = t.st.ProgramTable;
      c.arrange(t);
      const std::vector<std::string> before = DirectoryNames(t.dir.path());
      t.console.Line(c.name);
      // The key is queued after the name, so it answers the failure prompt and not the question.
      if (acknowledge) t.console.Key("x");
      Next next = Next::Stay;
      {
        // The limit is scoped to the save alone. arrange has already written the old file, and
        // FilesStation's own file work stays unlimited.
        FileSizeLimit limit(c.file_size_limit);
        // The flow waits exactly when no key was queued.
        EXPECT_EQ(t.RunUntilIdle([&] { next = SaveProgram(t.st); }), !acknowledge);
      }
      EXPECT_EQ(DirectoryNames(t.dir.path()), before) << "no new or temporary file may stay";
      c.check(t);
      // A failed save must not touch the program in memory.
      EXPECT_TRUE(t.st.ProgramTable.rows == program.rows);
      EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::MainMode);
      if (!acknowledge) {
        ExpectNotSaved(t, c.reason);
      } else {
        EXPECT_EQ(next, Next::MainMode);
        // No queued input is left over, so the key was consumed by the failure prompt.
        EXPECT_EQ(t.console.Pending(), 0u);
        RedrawnScreen(t);
      }
    }
  }
}

// Records the calls a save makes, by the names of the files they touch, and can make
// one kind of call fail.
class RecordingFiles final : public FileSystem {
 public:
  // One entry per call, in order. A call failed by Fails returns before it is recorded, except
  // close.
  std::vector<std::string> calls;
  std::string fail;  // "write", "sync file", "close", "rename" or "sync directory"
  // The errno value that the failing call leaves behind.
  int fail_with = 0;

  int Open(const char* path, int flags, mode_t mode) override {
    // Every call is passed to the real system. An fd gets a readable name only when the open
    // succeeded.
    const int fd = SystemFileSystem().Open(path, flags, mode);
    if (fd >= 0) names_[fd] = Name(path);
    calls.push_back("open " + Name(path));
    return fd;
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    // The failure comes before the real write, so nothing reaches the temporary file.
    if (Fails("write")) return -1;
    calls.push_back("write " + names_[fd]);
    return SystemFileSystem().Write(fd, data, size);
  }
  int Sync(int fd) override {
    // Whether the fd is the directory is decided by the name it got at open. That lets a test fail
    // only the file sync or only the directory sync.
    const bool directory = names_[fd] == "directory";
    if (Fails(directory ? "sync directory" : "sync file")) return -1;
    calls.push_back("sync " + names_[fd]);
    return SystemFileSystem().Sync(fd);
  }
  int Close(int fd) override {
    calls.push_back("close " + names_[fd]);
    // The real close always happens before a failure is reported, so a failed close still releases
    // the descriptor.
    const int result = SystemFileSystem().Close(fd);
    return Fails("close") ? -1 : result;
  }
  int Rename(const char* from, const char* to) override {
    // A failed rename never reaches the system, so the old file stays in place.
    if (Fails("rename")) return -1;
    calls.push_back("rename " + Name(from) + " " + Name(to));
    return SystemFileSystem().Rename(from, to);
  }
  int Unlink(const char* path) override {
    // Unlink is recorded too, so a successful save's call list shows that it unlinks nothing.
    calls.push_back("unlink " + Name(path));
    return SystemFileSystem().Unlink(path);
  }

 private:
  // The temporary file as "temporary", the directory as "directory".
  static std::string Name(const fs::path& path) {
    const std::string name = path.filename();
    // Any name with this prefix counts as the save's temporary file, whatever follows it.
    if (name.starts_with(".tqr7400-save-")) return "temporary";
    // A trailing slash gives an empty file name and "." names the directory itself. Both, like any
    // real directory, are reported as "directory".
    return name.empty() || name == "." || fs::is_directory(path) ? "directory" : name;
  }
  bool Fails(const std::string& call) {
    if (call != fail) return false;
    // errno is set the way a real failing call would leave it, so the code under test shows the
    // chosen reason.
    errno = fail_with;
    return true;
  }
  // Descriptors are keyed by number. A number reused after a close gets its new name at the next
  // open.
  std::map<int, std::string> names_;
};

TEST(SaveProgram, TheFileIsSyncedBeforeTheRenameAndTheDirectoryAfterIt) {
  FilesStation t;
  t.Write("PROG.TQ7", kGoLine);
  t.st.ProgramTable[1] = {"ACCL", "10", "", "", " 0"};
  t.console.Line("PROG");
  RecordingFiles files;
  EXPECT_FALSE(t.RunUntilIdle([&] { SaveProgram(t.st, files); }));
  // The new content is synced before the rename, so the replacement can't expose an unwritten
  // file. The directory is synced after the rename, so the new name itself reaches the disk.
  EXPECT_EQ(files.calls,
            (std::vector<std::string>{"open temporary", "write temporary", "sync temporary",
                                      "close temporary", "rename temporary PROG.TQ7",
                                      "open directory", "sync directory", "close directory"}));
  EXPECT_EQ(t.Read("PROG.TQ7"), kAccl10);
}

TEST(SaveProgram, AFailedCallOfTheWriteIsReportedAndLeavesTheOldFile) {
  const struct {
    std::string call;
    int error;
    std::string reason;
  } cases[] = {
      {"write", ENOSPC, "NO SPACE LEFT ON DEVICE"}, {"write", EDQUOT, "DISK QUOTA EXCEEDED"},
      {"sync file", EIO, "INPUT/OUTPUT ERROR"},     {"close", EIO, "INPUT/OUTPUT ERROR"},
      {"rename", EROFS, "READ-ONLY FILE SYSTEM"},   {"sync directory", EIO, "INPUT/OUTPUT ERROR"},
      {"write", 200, "SYSTEM ERROR 200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call + ": " + c.reason);
    FilesStation t;
    t.Write("PROG.TQ7", kGoLine);
    t.st.ProgramTable[1] = {"ACCL", "10", "", "", " 0"};
    t.console.Line("PROG");
    RecordingFiles files;
    files.fail = c.call;
    files.fail_with = c.error;
    // Each failure leaves the flow waiting for a key on the NOT SAVED screen.
    EXPECT_TRUE(t.RunUntilIdle([&] { SaveProgram(t.st, files); }));
    ExpectNotSaved(t, c.reason);
    // A failed directory sync comes after the rename, so the new file is already in place. Only
    // the message is checked for that case.
    if (c.call == "sync directory") continue;  // the new file is in place, maybe not on disk
    EXPECT_EQ(t.Read("PROG.TQ7"), kGoLine);
    // The temporary file must be gone after every failure that comes before the rename.
    EXPECT_EQ(DirectoryNames(t.dir.path()), std::vector<std::string>{"PROG.TQ7"});
    EXPECT_EQ(std::count(files.calls.begin(), files.calls.end(), "rename temporary PROG.TQ7"), 0);
  }
}

// A symbolic link keeps pointing where it did; the file it names gets the program,
// replaced in its own directory, and loads back through the link.
TEST(SaveProgram, ThroughASymbolicLinkTheLinkedFileIsReplaced) {
  const struct {
    std::string what;
    std::string link_to;  // what PROG.TQ7 points at
    std::string target;   // the file that must get the program
  } cases[] = {
      {"a relative link into another directory", "keep/REAL.TQ7", "keep/REAL.TQ7"},
      {"a chain of two links", "CHAIN.TQ7", "keep/REAL.TQ7"},
      {"a link whose file does not exist yet", "keep/NEW.TQ7", "keep/NEW.TQ7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesStation t;
    fs::create_directory(t.File("keep"));
    t.Write("keep/REAL.TQ7", kGoLine);
    // CHAIN.TQ7 is a second link, so in the chain case PROG.TQ7 reaches keep/REAL.TQ7 in two
    // steps.
    fs::create_symlink("keep/REAL.TQ7", t.File("CHAIN.TQ7"));
    fs::create_symlink(c.link_to, t.File("PROG.TQ7"));
    t.st.ProgramTable[1] = {"ACCL", "10", "", "", " 0"};
    t.console.Line("PROG");
    EXPECT_FALSE(t.RunUntilIdle([&] { SaveProgram(t.st); }));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(t.File("PROG.TQ7"))));
    // The link keeps its own relative text. The save writes through it and never replaces the link
    // itself.
    EXPECT_EQ(fs::read_symlink(t.File("PROG.TQ7")), c.link_to);
    EXPECT_EQ(t.Read(c.target), kAccl10);
    // The top directory holds nothing new. Any temporary file was created beside the target, in
    // keep.
    EXPECT_EQ(DirectoryNames(t.dir.path()),
              (std::vector<std::string>{"CHAIN.TQ7", "PROG.TQ7", "keep"}));
    // The program is cleared so that the load shows the row came back through the link.
    t.st.ProgramTable = ProgramTable{};
    t.console.Line("PROG");
    EXPECT_FALSE(t.RunUntilIdle([&] { LoadProgram(t.st); }));
    EXPECT_EQ(t.st.ProgramTable[1], (ProgramLine{"ACCL", "10", "", "", " 0"}));
  }
}

TEST(SaveProgram, ALoopOfSymbolicLinksIsNotSaved) {
  FilesStation t;
  // The two links point at each other, so resolving either fails with ELOOP.
  fs::create_symlink("B.TQ7", t.File("A.TQ7"));
  fs::create_symlink("A.TQ7", t.File("B.TQ7"));
  t.console.Line("A");
  EXPECT_TRUE(t.RunUntilIdle([&] { SaveProgram(t.st); }));
  ExpectNotSaved(t, "TOO MANY LEVELS OF SYMBOLIC LINKS");
  // Both links stay as they were, and no file is created.
  EXPECT_EQ(DirectoryNames(t.dir.path()), (std::vector<std::string>{"A.TQ7", "B.TQ7"}));
}

// --- Loading ------------------------------------------------------------------------------

TEST(LoadProgram, ShowsTheListingAndAsksForTheName) {
  FilesStation t;
  t.Write("ALPHA.TQ7", kGoLine);
  t.Write("LONGERNAME.TQ7", kGoLine);
  EXPECT_TRUE(t.RunUntilIdle([&] { LoadProgram(t.st); }));
  EXPECT_EQ(t.Row(1), Padded("THE FILES IN THE CURRENT DIRECTORY ARE:"));
  EXPECT_EQ(t.Row(2), Padded(""));
  EXPECT_EQ(t.Row(3), Padded(t.dir.path().string()));
  // A name longer than 8 characters is shown whole, not padded. Its entry is still followed by 6
  // blanks, giving 20 characters.
  EXPECT_EQ(t.Row(4), Padded("ALPHA   .TQ7      LONGERNAME.TQ7      "));
  EXPECT_TRUE(MatchesBytesFree(t.Row(5))) << t.Row(5);
  EXPECT_EQ(t.Row(24), Padded("PLEASE ENTER THE NAME OF THE PROGRAM? "));
  ExpectColours(t, 1, 1, kRed, kBlack);
  ExpectColours(t, 4, 1, kGreen, kBlack);
  // The load question sits on row 24 in white on black, unlike the save's blue question row.
  ExpectColours(t, 24, 1, kWhite, kBlack);
  // Load is the error route while the load question waits.
  EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::Load);
}

TEST(LoadProgram, TheProgramBecomesExactlyTheFilesRows) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<ProgramLine> lines;
  };
  const Case cases[] = {
      {"three CR LF lines over five",
       kAccl10 + "\"GOTO\",\"1\",\"\",\"again\",\" 2\"\r\n" + "\"QUIT\",\"\",\"\",\"\",\" 5\"\r\n",
       {{"ACCL", "10", "", "", " 0"},
        {"GOTO", "1", "", "again", " 2"},
        {"QUIT", "", "", "", " 5"}}},
      {"LF lines, the last without a line end, then nothing",
       "\"GO\",\"\",\"\",\"\",\"\"\n\"QUIT\",\"\",\"\",\"\",\"\"",
       {{"GO", "", "", "", ""}, {"QUIT", "", "", "", ""}}},
      {"an extra empty line at the end", kGoLine + "\r\n", {{"GO", "", "", "", ""}}},
      {"quoted commas and line ends",
       "\"AXIS\",\"A,B\",\"\",\"one\r\ntwo\",\"\"\r\n",
       {{"AXIS", "A,B", "", "one\r\ntwo", ""}}},
      {"a line of four fields shifts the next line's fields",
       "\"ACCL\",\"10\",\"\",\"\"\r\n\"GO\",\"\",\"\",\"\",\"\"\r\n\"\"\r\n",
       {{"ACCL", "10", "", "", "GO"}, {"", "", "", "", ""}}},
      {"the empty program's file", "\"\",\"\",\"\",\"\",\"\"\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilesStation t;
    // Five rows are loaded first, so the checks up to row 6 prove that rows beyond the file's
    // lines are cleared.
    t.Program(5);
    // Both positions are moved off 1, so a load can be seen to reset them.
    t.st.CurrentLine = 4;
    t.st.WindowRow = 3;
    t.Write("PROG.TQ7", c.file);
    t.console.Line("PROG");
    Next next = Next::Quit;
    EXPECT_FALSE(t.RunUntilIdle([&] { next = LoadProgram(t.st); }));
    EXPECT_EQ(next, Next::Stay);
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(t.st.ProgramTable[static_cast<int>(i) + 1], c.lines[i]) << "line " << i + 1;
    for (int n = static_cast<int>(c.lines.size()) + 1; n <= 6; ++n)
      EXPECT_EQ(t.st.ProgramTable[n], ProgramLine{}) << "row " << n << " must be cleared";
    EXPECT_EQ(t.st.CurrentLine, 1);
    EXPECT_EQ(t.st.WindowRow, 1);
    // After a successful load the error route is General, not Load.
    EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::General);
    RedrawnScreen(t);
  }
}

// Unlike the save, the load puts no 8-character limit on the name.
TEST(LoadProgram, TakesANameOfAnyLength) {
  FilesStation t;
  t.Write("LONGERNAME.TQ7", kAccl10);
  t.console.Line("LONGERNAME");
  EXPECT_FALSE(t.RunUntilIdle([&] { LoadProgram(t.st); }));
  EXPECT_EQ(t.st.ProgramTable[1], (ProgramLine{"ACCL", "10", "", "", " 0"}));
}

// Each file holds one GO line with the file's name as its comment.
TEST(LoadProgram, ATypedNameFindsItsFileWithoutRegardToCase) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string typed;
    std::string loaded;  // "" when the load route is taken
  };
  const Case cases[] = {
      {"saved as demo, loaded as DEMO", {"demo.TQ7"}, "DEMO", "demo.TQ7"},
      {"a typed extension is not doubled", {"demo.TQ7"}, "demo.TQ7", "demo.TQ7"},
      {"nor in lower case", {"demo.TQ7"}, "demo.tq7", "demo.TQ7"},
      {"a file with its extension in lower case", {"OLD.tq7", "X.TQ7"}, "OLD", "OLD.tq7"},
      {"the exact name before another case", {"DEMO.TQ7", "demo.TQ7"}, "demo", "demo.TQ7"},
      {"two that match: neither", {"Demo.TQ7", "demo.TQ7"}, "DEMO", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilesStation t;
    t.Program(2);
    const ProgramTable before = t.st.ProgramTable;
    for (const std::string& file : c.files)
      t.Write(file, "\"GO\",\"\",\"\",\"" + file + "\",\"\"\r\n");
    t.console.Line(c.typed);
    const bool waits = t.RunUntilIdle([&] { LoadProgram(t.st); });
    if (c.loaded.empty()) {
      EXPECT_TRUE(waits) << "the load route waits for a key";
      // An ambiguous name takes the same route as a missing file.
      EXPECT_EQ(t.Row(20), Padded(std::string(19, ' ') + "NO PROGRAM FILES FOUND"));
      EXPECT_TRUE(t.st.ProgramTable.rows == before.rows);
      continue;
    }
    EXPECT_FALSE(waits);
    EXPECT_EQ(t.st.ProgramTable[1], (ProgramLine{"GO", "", "", c.loaded, ""}));
    // Only the chosen file's single row is in the table.
    EXPECT_EQ(LineCount(t.st.ProgramTable), 1);
  }
}

TEST(LoadProgram, AnEmptyAnswerRedrawsAndKeepsTheProgram) {
  FilesStation t;
  t.Program(5);
  t.st.CurrentLine = 4;
  t.Write("PROG.TQ7", kAccl10);
  const ProgramTable before = t.st.ProgramTable;
  t.console.Line("");
  Next next = Next::Quit;
  EXPECT_FALSE(t.RunUntilIdle([&] { next = LoadProgram(t.st); }));
  // Unlike the save's empty answer, an empty load answer returns MainMode. The route stays at
  // Load.
  EXPECT_EQ(next, Next::MainMode);
  EXPECT_TRUE(t.st.ProgramTable.rows == before.rows);
  EXPECT_EQ(t.st.CurrentLine, 4);
  EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::Load);
  RedrawnScreen(t);
}

TEST(LoadProgram, AFailedLoadLeavesTheProgramAndTakesTheLoadRoute) {
  struct Case {
    const char* what;
    std::function<void(FilesStation&)> arrange;
    std::string name;  // empty: the flow fails before it asks
    int fg;            // colours of the route's lines
    std::string why;   // the row under the message: the file and the reason
  };
  std::string too_long;
  // 1001 rows, one more than the table's 1000.
  for (int r = 1; r <= 1001; ++r) too_long += kGoLine;
  const Case cases[] = {
      {"no program files at all", [](FilesStation& t) { t.Write("A.TXT", kGoLine); }, "", kGreen,
       ""},
      {"a name that does not exist", [](FilesStation& t) { t.Write("A.TQ7", kGoLine); }, "B",
       kWhite, "B.TQ7: NO SUCH FILE OR DIRECTORY"},
      {"the name of a directory", [](FilesStation& t) { fs::create_directory(t.File("D.TQ7")); },
       "D", kWhite, "D.TQ7: IS A DIRECTORY"},
      {"the data runs out inside a row",
       [](FilesStation& t) { t.Write("A.TQ7", kAccl10 + "\"GO\",\"\"\r\n"); }, "A", kWhite,
       "A.TQ7: NOT A PROGRAM FILE (LINE 2)"},
      {"more rows than the table holds", [&](FilesStation& t) { t.Write("A.TQ7", too_long); }, "A",
       kWhite, "A.TQ7: OVER 1000 LINES"},
      {"an empty file", [](FilesStation& t) { t.Write("A.TQ7", ""); }, "A", kWhite,
       "A.TQ7: NOT A PROGRAM FILE (LINE 1)"},
      {"a file of only blank and empty lines",
       [](FilesStation& t) { t.Write("A.TQ7", "\r\n   \r\n\n\t\r\n"); }, "A", kWhite,
       "A.TQ7: NOT A PROGRAM FILE (LINE 1)"},
      {"a binary file",
       [](FilesStation& t) {
         // The length is given explicitly because the bytes include zeros, which would cut a C
         // string short.
         t.Write("JUNK.TQ7", std::string("\x7f"
                                         "ELF\x02\x01\x01\0\0",
                                         9));
       },
       "JUNK", kWhite, "JUNK.TQ7: NOT A PROGRAM FILE (LINE 1)"},
      {"a bad file in a directory the name gives",
       [](FilesStation& t) {
         t.Write("A.TQ7", kGoLine);
         fs::create_directory(t.File("SUB"));
         t.Write("SUB/P.TQ7", "");
       },
       "SUB/P", kWhite, "SUB/P.TQ7: NOT A PROGRAM FILE (LINE 1)"},
      {"a name that ends in a directory",
       [](FilesStation& t) {
         t.Write("A.TQ7", kGoLine);
         fs::create_directory(t.File("SUB"));
       },
       "SUB/", kWhite, "SUB/: IS A DIRECTORY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool acknowledge : {false, true}) {
      SCOPED_TRACE(acknowledge ? "key pressed" : "waiting for a key");
      FilesStation t;
      t.Program(5);
      t.st.CurrentLine = 4;
      t.st.WindowRow = 3;
      const ProgramTable before = t.st.ProgramTable;
      c.arrange(t);
      if (!c.name.empty()) t.console.Line(c.name);
      if (acknowledge) t.console.Key("x");
      Next next = Next::Quit;
      // The flow waits exactly when no key was queued.
      EXPECT_EQ(t.RunUntilIdle([&] { next = LoadProgram(t.st); }), !acknowledge);
      EXPECT_TRUE(t.st.ProgramTable.rows == before.rows) << "the program must stay as it was";
      EXPECT_EQ(t.st.CurrentLine, 4);
      EXPECT_EQ(t.st.WindowRow, 3);
      EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::Load);
      if (!acknowledge) {
        for (int row = 1; row <= 25; ++row) {
          // The key prompt moves up to row 21 when there is no file-and-reason row.
          const int any_key = c.why.empty() ? 21 : 22;
          const std::string expected = row == 20 ? std::string(19, ' ') + "NO PROGRAM FILES FOUND"
                                       : row == 21 && !c.why.empty() ? std::string(19, ' ') + c.why
                                       : row == any_key              ? "TYPE ANY KEY TO CONTINUE"
                                                                     : "";
          EXPECT_EQ(t.Row(row), Padded(expected)) << "row " << row;
        }
        // Column 20 is the first character of the message, after its 19 leading blanks.
        ExpectColours(t, 20, 20, c.fg, kBlack);
        ExpectColours(t, c.why.empty() ? 21 : 22, 1, c.fg, kBlack);
      } else {
        EXPECT_EQ(next, Next::MainMode);
        EXPECT_EQ(t.console.Pending(), 0u);
        RedrawnScreen(t);
      }
    }
  }
}

// F5 takes a name as the command line does: a directory in it is where the file is.
TEST(LoadProgram, ANameWithADirectoryLoadsFromThere) {
  FilesStation t;
  t.Program(2);
  t.Write("HERE.TQ7", kGoLine);  // without a program file here the listing fails first
  fs::create_directory(t.File("SUB"));
  t.Write("SUB/p.TQ7", "\"GO\",\"\",\"\",\"in sub\",\"\"\r\n");
  // "SUB/P" finds "SUB/p.TQ7": the directory comes from the name, and the file is matched in it
  // without regard to case.
  t.console.Line("SUB/P");
  EXPECT_FALSE(t.RunUntilIdle([&] { LoadProgram(t.st); }));
  EXPECT_EQ(t.st.ProgramTable[1], (ProgramLine{"GO", "", "", "in sub", ""}));
  EXPECT_EQ(LineCount(t.st.ProgramTable), 1);
}

// Stands by while a load runs: should the load wait for a writer of the named pipe,
// it opens the pipe for writing after a generous while, so that the test ends and
// fails instead of hanging.
class PipeWriterOnCall {
 public:
  explicit PipeWriterOnCall(fs::path pipe)
      : pipe_(std::move(pipe)), thread_([this] {
          std::unique_lock lock(mutex_);
          // The predicate is true once Finish runs, which ends the watch without touching the
          // pipe.
          if (done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; })) return;
          needed_ = true;
          // Opening a named pipe for writing blocks until a reader has it open. A load stuck as
          // the reader gets the open, then sees end of file after the close.
          const int fd = ::open(pipe_.c_str(), O_WRONLY | O_CLOEXEC);
          if (fd >= 0) ::close(fd);
        }) {}
  // Ends the watch; true when the load had to be freed by a writer.
  bool Finish() {
    {
      // finished_ is set under the lock, so the waiting thread can't miss the change between its
      // check and its wait.
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
    // needed_ is read only after the join, so the thread's write to it is complete.
    return needed_;
  }

 private:
  fs::path pipe_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool needed_ = false;
  std::thread thread_;
};

TEST(LoadProgram, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  for (const bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "a link to a named pipe" : "a named pipe");
    FilesStation t;
    t.Program(3);
    const ProgramTable before = t.st.ProgramTable;
    // The pipe has no writer, so a load that opened it for reading in blocking mode would hang.
    ASSERT_EQ(::mkfifo(t.File("PIPE.TQ7").c_str(), 0600), 0);
    if (through_link) fs::create_symlink("PIPE.TQ7", t.File("LINK.TQ7"));
    // The key answers the refusal, which takes the load route and waits for a key.
    t.console.Line(through_link ? "LINK" : "PIPE").Key("x");
    PipeWriterOnCall writer(t.File("PIPE.TQ7"));
    Next next = Next::Quit;
    EXPECT_FALSE(t.RunUntilIdle([&] { next = LoadProgram(t.st); }));
    // If the writer had to open the pipe, the load had blocked on it.
    EXPECT_FALSE(writer.Finish()) << "the load waited for a writer";
    EXPECT_EQ(next, Next::MainMode);
    EXPECT_TRUE(t.st.ProgramTable.rows == before.rows);
    // No input is left, so the load route really took the key.
    EXPECT_EQ(t.console.Pending(), 0u) << "the load route waited for its key";
  }
}

TEST(ProgramFiles, ASavedProgramLoadsBackOverAnother) {
  FilesStation t;
  // The comma inside the comment and the leading blanks test the quoting on the way out and back.
  t.st.ProgramTable[1] = {"AXIS", "AB", "", "both, at once", " 0"};
  t.st.ProgramTable[2] = {"WAIT", "0.5", "", "", " 0"};
  t.st.ProgramTable[3] = {"QUIT", "", "", "", " 3"};
  const ProgramTable saved = t.st.ProgramTable;
  t.console.Line("KEEP");
  EXPECT_FALSE(t.RunUntilIdle([&] { SaveProgram(t.st); }));
  // A different seven-row program is put in place, so rows left over from it would show after the
  // three-row load.
  t.Program(7);
  t.console.Line("KEEP");
  EXPECT_FALSE(t.RunUntilIdle([&] { LoadProgram(t.st); }));
  EXPECT_TRUE(t.st.ProgramTable.rows == saved.rows);
}

}  // namespace
}  // namespace tqr
