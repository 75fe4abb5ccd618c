// The program changed since it was last loaded or saved, and RECOVER.TQ7.
#include "files/recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "console/keys.h"
#include "shell/main_loops.h"
#include "support/test_station.h"

namespace tqr {
namespace {

using testing::TestStation;
namespace fs = std::filesystem;

// The line as a saved file holds it: five quoted fields joined by commas and ended by CR LF. Files
// are compared with it byte for byte.
const std::string kAccl10 = "\"ACCL\",\"10\",\"\",\"\",\"\"\r\n";

// A started station whose main mode runs the keys each step queues.
class Changed : public ::testing::Test {
 protected:
  // Every test starts from a freshly started station in its own temporary folder. The tests below
  // touch files only there.
  void SetUp() override { StartUp(t.st); }
  void Run() {
    // Keys that are queued only run here, in the main mode loop, until the station is idle. If the
    // station never gets idle, the test fails.
    ASSERT_TRUE(t.RunUntilIdle([&] { MainModeLoop(t.st); }));
  }
  void AddAccl(const std::string& value) {
    // This queues the keys that add one ACCL line with the given value: F2, "A", the value, an
    // empty line, then Escape. Nothing happens until Run.
    t.console.Key(key::F(2)).Type("A").Line(value).Line("").Key(key::kEscape);
  }
  // F4 followed by the name. An empty name, used in the last step below, leaves nothing saved.
  void Save(const std::string& name) { t.console.Key(key::F(4)).Line(name); }
  void Load(const std::string& name) { t.console.Key(key::F(5)).Line(name); }
  TestStation t;
};

// The steps share one station, so each expected flag depends on every step before it. Loads and
// saves clear the flag, edits set it, and an edit undone clears it again.
TEST_F(Changed, FollowsTheProgramSinceTheLastLoadOrSave) {
  struct Step {
    const char* what;
    std::function<void()> keys;
    bool changed;
  };
  // This gives the "a load" step a two-line program to replace the current one.
  std::ofstream(t.dir.path() / "OTHER.TQ7", std::ios::binary) << kAccl10 << kAccl10;
  const Step kSteps[] = {
      {"start-up", [] {}, false},
      {"cursor keys only",
       [this] {
         t.console.Keys({key::kDown, key::kUp});
       },
       false},
      {"insert mode opened and left",
       [this] {
         t.console.Keys({key::F(1), key::kEscape});
       },
       false},
      {"a line added", [this] { AddAccl("10"); }, true},
      {"saved", [this] { Save("FIRST"); }, false},
      {"a line added after the save", [this] { AddAccl("20"); }, true},
      {"that line deleted again", [this] { t.console.Key(key::F(3)); }, false},
      {"another line added", [this] { AddAccl("30"); }, true},
      {"a load that fails",
       [this] {
         // The failed load replaces nothing, so the flag the earlier added line set stays on. The
         // space typed afterwards doesn't change that.
         Load("MISSING");
         t.console.Type(" ");
       },
       true},
      {"a load", [this] { Load("OTHER"); }, false},
      {"offsets written by a download",
       [this] {
         // These offsets are written straight into the table, as a download does. They must not
         // count as an edit: the flag stays off after the load.
         t.st.ProgramTable[1].BoardOffset = " 0";
         t.st.ProgramTable[2].BoardOffset = " 2";
       },
       false},
      {"an edit after the download", [this] { AddAccl("50"); }, true},
      {"that line deleted again, the offsets still there", [this] { t.console.Key(key::F(3)); },
       false},
      {"a save cancelled",
       [this] {
         AddAccl("40");
         // The empty name saves nothing, so the line added just before keeps the program changed.
         Save("");
       },
       true},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    // Each step only queues keys or writes the table; Run then carries them out before the flag is
    // read.
    step.keys();
    Run();
    EXPECT_EQ(ProgramChanged(t.st), step.changed);
  }
  // FIRST.TQ7 holds only the line there was at the "saved" step. Edits made later never reached
  // it.
  EXPECT_EQ(testing::FileText(t.dir.path() / "FIRST.TQ7"), kAccl10);
}

TEST_F(Changed, NothingChangedWritesNoFile) {
  // With nothing changed, the note is empty and no rescue file appears.
  EXPECT_EQ(RecoverProgram(t.st), "");
  EXPECT_FALSE(fs::exists(t.dir.path() / "RECOVER.TQ7"));
}

TEST_F(Changed, AChangedProgramIsWrittenToRecoverTq7) {
  // This earlier rescue must be moved to RECOVER1.TQ7, not overwritten.
  std::ofstream(t.dir.path() / "RECOVER.TQ7", std::ios::binary) << "an older recovery\r\n";
  AddAccl("10");
  Run();
  const fs::path file = t.dir.path() / "RECOVER.TQ7";
  // An empty home path leaves the working folder, here the test's folder, as the only place to
  // write.
  EXPECT_EQ(RecoverProgram(t.st, fs::path()), "the changed program was not saved; it is kept in " +
                                                  file.string() +
                                                  "; the earlier one is now RECOVER1.TQ7");
  EXPECT_EQ(testing::FileText(file), kAccl10);
  EXPECT_EQ(testing::FileText(t.dir.path() / "RECOVER1.TQ7"), "an older recovery\r\n");
  // Exactly two entries remain, so any file written on the way was renamed into place or removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.path()), fs::directory_iterator()), 2)
      << "only the two files, no temporary file";
}

TEST_F(Changed, AFileThatCannotBeWrittenAnywhereIsSaidLost) {
  // A folder of that name makes the write fail. With no home path to fall back on, the program is
  // reported lost.
  fs::create_directory(t.dir.path() / "RECOVER.TQ7");
  AddAccl("10");
  Run();
  const fs::path file = t.dir.path() / "RECOVER.TQ7";
  bool lost = false;
  EXPECT_EQ(RecoverProgram(t.st, fs::path(), &lost), "the changed program could not be written (" +
                                                         file.string() +
                                                         ": is a directory); it is lost");
  EXPECT_TRUE(lost);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.path()), fs::directory_iterator()), 1);
}

// Each ending with a changed program keeps its own rescue: the newest is RECOVER.TQ7,
// the earlier ones move one number on, and only the tenth oldest is dropped.
TEST_F(Changed, EarlierRescuesMoveAsideAndTheOldestIsDropped) {
  const fs::path home = t.dir.path() / "home";
  fs::create_directory(home);
  // Each ending adds a line, rescues the program and deletes the line again. The note names the
  // moved files up to RECOVER9 at most. Ending 5 gives "RECOVER1.TQ7 to RECOVER4.TQ7"; ending 11
  // gives min(10, 9) = 9.
  for (int ending = 1; ending <= 11; ++ending) {
    SCOPED_TRACE("ending " + std::to_string(ending));
    AddAccl(std::to_string(ending));
    Run();
    const std::string note = RecoverProgram(t.st, home);
    const std::string moved = ending == 1   ? ""
                              : ending == 2 ? "; the earlier one is now RECOVER1.TQ7"
                                            : "; earlier ones are now RECOVER1.TQ7 to RECOVER" +
                                                  std::to_string(std::min(ending - 1, 9)) + ".TQ7";
    EXPECT_EQ(note, "the changed program was not saved; it is kept in " +
                        (t.dir.path() / "RECOVER.TQ7").string() + moved);
    t.console.Key(key::F(3));  // the next ending rescues a program of one line again
    Run();
  }
  // After 11 endings the newest rescue (11) is RECOVER.TQ7 and ending 10 is RECOVER1. Ending 2 is
  // RECOVER9, ending 1 is gone, and home stays empty because the working folder could be written.
  EXPECT_EQ(testing::FileText(t.dir.path() / "RECOVER.TQ7"), "\"ACCL\",\"11\",\"\",\"\",\"\"\r\n");
  EXPECT_EQ(testing::FileText(t.dir.path() / "RECOVER1.TQ7"), "\"ACCL\",\"10\",\"\",\"\",\"\"\r\n");
  EXPECT_EQ(testing::FileText(t.dir.path() / "RECOVER9.TQ7"), "\"ACCL\",\"2\",\"\",\"\",\"\"\r\n");
  EXPECT_FALSE(fs::exists(t.dir.path() / "RECOVER10.TQ7"));
  EXPECT_TRUE(fs::is_empty(home));
}

// The working folder may not be written (a folder of the system, a read-only mount):
// the rescue goes to the home folder, and the note says where and why.
TEST_F(Changed, AnUnwritableFolderSendsTheRescueHome) {
  const fs::path work = t.dir.path() / "work";
  const fs::path home = t.dir.path() / "home";
  fs::create_directory(home);
  // The folder named RECOVER.TQ7 inside work is what makes the working folder's rescue fail.
  fs::create_directories(work / "RECOVER.TQ7");  // a working folder where it cannot be written
  t.st.WorkingDirectory = work;
  std::ofstream(home / "RECOVER.TQ7", std::ios::binary) << "an earlier rescue\r\n";
  AddAccl("10");
  Run();
  // lost starts true, so the check below proves RecoverProgram set it to false.
  bool lost = true;
  // The note names the home file and the earlier rescue moved aside there. In parentheses come the
  // working-folder path and the reason it failed.
  EXPECT_EQ(RecoverProgram(t.st, home, &lost),
            "the changed program was not saved; it is kept in " + (home / "RECOVER.TQ7").string() +
                "; the earlier one is now RECOVER1.TQ7 (not writable: " +
                (work / "RECOVER.TQ7").string() + ": is a directory)");
  EXPECT_FALSE(lost);
  EXPECT_EQ(testing::FileText(home / "RECOVER.TQ7"), kAccl10);
  EXPECT_EQ(testing::FileText(home / "RECOVER1.TQ7"), "an earlier rescue\r\n");
}

}  // namespace
}  // namespace tqr
