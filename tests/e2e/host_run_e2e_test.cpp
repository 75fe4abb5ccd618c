// A program run from the PC in the real station: F7 starts it, F8 stops it during a
// long WAIT, and the station answers keys again.
#include <gtest/gtest.h>

#include <chrono>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

TEST(HostRunInTmux, F8StopsARunWaitingThirtySeconds) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "LOOP.TQ7", {{"OUT", "111111"}, {"WAIT", "30"}, {"GOTO", "1"}});
  TmuxSession tmux("hostrun", TQR_SIM_BINARY, dir.path());
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "LOOP", "│ 3  GOTO"));

  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("RUNNING")) << tmux.Screen();
  EXPECT_FALSE(tmux.WaitGone("RUNNING", 1.0)) << "the run waits in its WAIT 30";

  const auto stop = std::chrono::steady_clock::now();
  tmux.Send("F8");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE", 5.0)) << tmux.Screen();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
  EXPECT_LT(seconds, 1.0) << "F8 ends the WAIT at once";
  const std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("RUNNING"), std::string::npos) << screen;
  EXPECT_NE(screen.find("LINE:  1 "), std::string::npos) << screen;
  EXPECT_NE(screen.find("│ F1 - INSERT   │"), std::string::npos) << screen;

  // The station answers keys again.
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F9");
  EXPECT_TRUE(tmux.WaitDead()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

}  // namespace
}  // namespace tqr::e2e
