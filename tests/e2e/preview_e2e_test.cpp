// The preview in the real station: a three-line program, F6, F8 shows the picture with
// its check list; a key brings the option menu back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

TEST(PreviewInTmux, F8OfTheOptionMenuShowsThePictureAndAKeyReturns) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "THREE.TQ7", {{"OUT", "100000"}, {"GO"}, {"FNSH"}});
  TmuxSession tmux("preview", TQR_SIM_BINARY, dir.path());
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "THREE", "│ 3  FNSH"));

  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F8");
  ASSERT_TRUE(tmux.WaitFor("PROGRAM PREVIEW")) << tmux.Screen();
  const std::string picture = tmux.Screen();
  // The card halts at an OUT line as a download writes it.
  EXPECT_NE(picture.find("CARD: LINE 1: OUT 100000 IS NOT CARRIED"), std::string::npos) << picture;
  EXPECT_NE(picture.find("END OF PROGRAM"), std::string::npos) << picture;
  EXPECT_NE(picture.find("A 1 MOVES TO 400"), std::string::npos) << picture;
  EXPECT_NE(picture.find("OUT 1     █"), std::string::npos) << picture;

  tmux.Send("x");
  ASSERT_TRUE(tmux.WaitFor("F1-TERMINAL")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("PROGRAM PREVIEW"), std::string::npos) << tmux.Screen();
  // Still the option menu: F6 goes to main mode.
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  tmux.Send("F9");
  EXPECT_TRUE(tmux.WaitDead()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

// More findings than the picture holds: a key shows the rest, the next key returns.
TEST(PreviewInTmux, FindingsPastThePicturePageOnWithAKey) {
  testing::TempDir dir;
  std::vector<std::vector<std::string>> rows(9, {"ACCL", "200"});
  WriteProgramFile(dir.path(), "STEEP.TQ7", rows);
  TmuxSession tmux("preview-pages", TQR_SIM_BINARY, dir.path());
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "STEEP", "│ 9  ACCL"));
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F8");
  ASSERT_TRUE(tmux.WaitFor("PRESS ANY KEY FOR 1 MORE CHECK")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("LINE 8: ACCL 200, NOT 1 TO 127"), std::string::npos)
      << tmux.Screen();
  tmux.Send("Space");
  ASSERT_TRUE(tmux.WaitFor("PROGRAM PREVIEW - CHECKS 9 TO 9 OF 9")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("LINE 9: ACCL 200, NOT 1 TO 127"), std::string::npos)
      << tmux.Screen();
  tmux.Send("Space");
  ASSERT_TRUE(tmux.WaitFor("F1-TERMINAL")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("PROGRAM PREVIEW"), std::string::npos) << tmux.Screen();
  tmux.Send("F9");
  EXPECT_TRUE(tmux.WaitDead()) << tmux.Screen();
}

}  // namespace
}  // namespace tqr::e2e
