// Program files in a real terminal: a program written in the editor is saved, changed,
// and loaded back from its file.
#include <gtest/gtest.h>

#include <string>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

TEST(FilesInTmux, SaveDeleteALineAndLoadItBack) {
  testing::TempDir dir;
  TmuxSession tmux("files", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();

  // Add mode: GO and QUIT, each with an empty comment.
  tmux.Send("F2");
  ASSERT_TRUE(tmux.WaitFor("ADD MODE")) << tmux.Screen();
  tmux.Type("G");
  ASSERT_TRUE(tmux.WaitFor("COMMENTS?")) << tmux.Screen();
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ 1  GO")) << tmux.Screen();
  tmux.Type("Q");
  ASSERT_TRUE(tmux.WaitFor("│ QUIT ")) << tmux.Screen();  // the dialog box
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ 2  QUIT")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();

  tmux.Send("F4");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM TO SAVE?")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("no program files found"), std::string::npos) << tmux.Screen();
  tmux.Type("PROG");
  tmux.Send("Enter");
  EXPECT_TRUE(tmux.WaitFor("SAVED")) << "the message shows during its one-second pause";
  ASSERT_TRUE(tmux.WaitFor("│ F1 - INSERT   │ F4 - SAVE     │")) << tmux.Screen();
  EXPECT_EQ(testing::FileText(dir.path() / "PROG.TQ7"),
            "\"GO\",\"\",\"\",\"\",\"\"\r\n\"QUIT\",\"\",\"\",\"\",\"\"\r\n");

  // The current line is the last one: F3 removes QUIT.
  tmux.Send("F3");
  ASSERT_TRUE(tmux.WaitGone("│ 2  QUIT")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("│ 1  GO"), std::string::npos) << tmux.Screen();

  tmux.Send("F5");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM?")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("PROG    .TQ7"), std::string::npos) << tmux.Screen();
  tmux.Type("PROG");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ 2  QUIT")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("│ 1  GO"), std::string::npos) << screen;
  EXPECT_NE(screen.find("LINE:  1 "), std::string::npos) << screen;

  QuitWithF10(tmux);
}

// Saved as "demo" and loaded as "DEMO": the one file that matches without regard to
// case loads.
TEST(FilesInTmux, SavedInLowerCaseLoadedInUpperCase) {
  testing::TempDir dir;
  TmuxSession tmux("files-case", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(AddAcclLine(tmux, "kept"));
  tmux.Send("F4");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM TO SAVE?")) << tmux.Screen();
  tmux.Type("demo");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ F1 - INSERT   │ F4 - SAVE     │")) << tmux.Screen();
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "demo.TQ7"));

  tmux.Send("F3");
  ASSERT_TRUE(tmux.WaitGone("│ 1  ACCL")) << tmux.Screen();
  tmux.Send("F5");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM?")) << tmux.Screen();
  tmux.Type("DEMO");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ 1  ACCL 10")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("NO PROGRAM FILES FOUND"), std::string::npos) << tmux.Screen();
  QuitWithF10(tmux);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "RECOVER.TQ7")) << "loaded, so unchanged";
}

}  // namespace
}  // namespace tqr::e2e
