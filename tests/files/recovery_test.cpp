// The program changed since it was last loaded or saved, and RECOVER.TQ7.
#include "files/recovery.h"

#include <gtest/gtest.h>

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

const std::string kAccl10 = "\"ACCL\",\"10\",\"\",\"\",\"\"\r\n";

// A started station whose main mode runs the keys each step queues.
class Changed : public ::testing::Test {
 protected:
  void SetUp() override { StartUp(t.st); }
  void Run() {
    ASSERT_TRUE(t.RunUntilIdle([&] { MainModeLoop(t.st); }));
  }
  void AddAccl(const std::string& value) {
    t.console.Key(key::F(2)).Type("A").Line(value).Line("").Key(key::kEscape);
  }
  void Save(const std::string& name) { t.console.Key(key::F(4)).Line(name); }
  void Load(const std::string& name) { t.console.Key(key::F(5)).Line(name); }
  TestStation t;
};

TEST_F(Changed, FollowsTheProgramSinceTheLastLoadOrSave) {
  struct Step {
    const char* what;
    std::function<void()> keys;
    bool changed;
  };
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
         Load("MISSING");
         t.console.Type(" ");
       },
       true},
      {"a load", [this] { Load("OTHER"); }, false},
      {"a save cancelled",
       [this] {
         AddAccl("40");
         Save("");
       },
       true},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    step.keys();
    Run();
    EXPECT_EQ(ProgramChanged(t.st), step.changed);
  }
  EXPECT_EQ(testing::FileText(t.dir.path() / "FIRST.TQ7"), kAccl10);
}

TEST_F(Changed, NothingChangedWritesNoFile) {
  EXPECT_EQ(RecoverProgram(t.st), "");
  EXPECT_FALSE(fs::exists(t.dir.path() / "RECOVER.TQ7"));
}

TEST_F(Changed, AChangedProgramIsWrittenToRecoverTq7) {
  std::ofstream(t.dir.path() / "RECOVER.TQ7", std::ios::binary) << "an older recovery\r\n";
  AddAccl("10");
  Run();
  const fs::path file = t.dir.path() / "RECOVER.TQ7";
  EXPECT_EQ(RecoverProgram(t.st),
            "the changed program was not saved; it is kept in " + file.string());
  EXPECT_EQ(testing::FileText(file), kAccl10);
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.path()), fs::directory_iterator()), 1)
      << "only the file itself, no temporary file";
}

TEST_F(Changed, AFileThatCannotBeWrittenIsSaid) {
  fs::create_directory(t.dir.path() / "RECOVER.TQ7");
  AddAccl("10");
  Run();
  const fs::path file = t.dir.path() / "RECOVER.TQ7";
  EXPECT_EQ(RecoverProgram(t.st),
            "the changed program could not be written to " + file.string() + "; it is lost");
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(std::distance(fs::directory_iterator(t.dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tqr
