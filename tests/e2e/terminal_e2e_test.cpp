// Terminal mode in the real station, in tmux: a value set, both axes enabled, back
// to main mode.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/station_steps.h"
#include "e2e/tmux_session.h"
#include "support/test_station.h"

namespace tqr::e2e {
namespace {

// Row `row` (counted from 1) of a captured pane.
std::string PaneRow(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 0; i < row && std::getline(in, line); ++i) {
  }
  return line;
}

TEST(TerminalE2e, SetAccelerationEnableBothAxesAndLeave) {
  testing::TempDir dir;
  TmuxSession tmux("terminal", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux));
  EXPECT_NE(tmux.Screen().find("TERMINAL MODE"), std::string::npos);
  // The cursor shows behind the prompt (column 23, row 13; tmux counts from 0).
  auto cursor = [&] {
    return tmux.Tmux(
        {"display-message", "-p", "-t", "0", "#{cursor_x},#{cursor_y},#{cursor_flag}"});
  };
  EXPECT_TRUE(WaitUntil([&] { return cursor() == "22,12,1\n"; }, 15)) << cursor();
  // Red is SGR 31: only axis A's heading is red at first.
  const std::string red = "\x1b[31m";
  ASSERT_TRUE(tmux.WaitForColoured(red + " AXIS A")) << tmux.ColouredScreen();
  EXPECT_EQ(tmux.ColouredScreen().find(red + " AXIS B"), std::string::npos);

  tmux.Type("A");
  ASSERT_TRUE(tmux.WaitFor("ENTER A VALUE (1-127): ?")) << tmux.Screen();
  tmux.Type("50");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ ACCL:         50 │ ACCL:         10 │")) << tmux.Screen();
  EXPECT_EQ(PaneRow(tmux.Screen(), 6).rfind("│ ACCL:         50 │ ACCL:         10 │", 0), 0u)
      << "the value is on the ACCL row";

  tmux.Type("X");
  ASSERT_TRUE(tmux.WaitFor("ENTER THE ACTIVE AXES (i.e. AB)")) << tmux.Screen();
  tmux.Type("AB");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("AXIS SELECT")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForColoured(red + " AXIS B")) << tmux.ColouredScreen();
  EXPECT_NE(tmux.ColouredScreen().find(red + " AXIS A"), std::string::npos);

  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("│ F1 - INSERT   │ F4 - SAVE     │ F7 - RUN      │")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitGone("TERMINAL MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

}  // namespace
}  // namespace tqr::e2e
