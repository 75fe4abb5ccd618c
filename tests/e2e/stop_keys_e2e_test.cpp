// The stop keys in the real station, in tmux: they act behind the "enlarge" note and
// after Ctrl-S, and a card stop leaves a true picture of the axis and of the run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

const PaneOptions kWide{.width = 120, .height = 25, .term = "tmux-256color", .env = {}};

// The run panel's rows (from 1), past the station's 80 columns.
std::string PanelRow(const TmuxSession& tmux, size_t row) {
  return CellsText(tmux.Cells(), row - 1, 80, 36);
}

// The pane's row that holds `label`, or "" when none does.
std::string RowWith(const std::string& screen, const std::string& label) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);)
    if (line.find(label) != std::string::npos) return line;
  return "";
}

void Resize(const TmuxSession& tmux, int width, int height) {
  tmux.Tmux(
      {"resize-window", "-t", "0", "-x", std::to_string(width), "-y", std::to_string(height)});
}

TEST(StopKeysE2e, F8EndsARunBehindTheEnlargeNote) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "LOOP.TQ7", {{"WAIT", "0.1"}, {"GOTO", "1"}});
  TmuxSession tmux("stop-enlarge", TQR_SIM_BINARY, dir.path(), kWide);
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "LOOP", "│ 2  GOTO"));
  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("│ RUNNING ")) << tmux.Screen();

  Resize(tmux, 80, 24);
  ASSERT_TRUE(tmux.WaitFor("Please enlarge it.")) << tmux.Screen();
  tmux.Send("F8");
  // Long enough for a dropped key to show: the loop would have gone round many times.
  EXPECT_FALSE(tmux.WaitGone("Please enlarge it.", 1.0)) << "the note stays until enlarged";
  Resize(tmux, 120, 25);
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << "the run ended: " << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("RUNNING"), std::string::npos) << tmux.Screen();
  // The card's panel is back once a run ends; Shift-F7 brings the run's.
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  tmux.Send("S-F7");
  ASSERT_TRUE(tmux.WaitFor("HOST RUN")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("│ STOPPED AT LINE ")) << PanelRow(tmux, 2);
  QuitWithF10(tmux);
}

// Flow control is off: Ctrl-S freezes nothing, so the screen still follows keys and
// Shift-F8 still stops a run.
TEST(StopKeysE2e, CtrlSIsAnIgnoredKey) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "LOOP.TQ7", {{"OUT", "111111"}, {"WAIT", "30"}, {"GOTO", "1"}});
  TmuxSession tmux("stop-ctrl-s", TQR_SIM_BINARY, dir.path(),
                   PaneOptions{.width = 80, .height = 25, .term = "xterm", .env = {}});
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "LOOP", "│ 3  GOTO"));
  tmux.Send("C-s");
  tmux.Send("Down");
  ASSERT_TRUE(tmux.WaitFor("LINE:  2 ")) << "the cursor move shows: " << tmux.Screen();

  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("RUNNING")) << tmux.Screen();
  tmux.Send("C-s");
  tmux.Send("S-F8");
  ASSERT_TRUE(tmux.WaitFor("CARD STOPPED", 5)) << tmux.Screen();
  tmux.Send("Up");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

// A move stopped part of the way leaves the axis's position unknown: the box says "?",
// P is refused until Z zeroes the axis.
TEST(StopKeysE2e, AStoppedMoveLeavesThePositionUnknownUntilZ) {
  testing::TempDir dir;
  TmuxSession tmux("stop-position", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux));
  tmux.Type("N");
  ASSERT_TRUE(tmux.WaitFor("ENTER THE INDEX #: ")) << tmux.Screen();
  tmux.Type("30000");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ NUMBER: +  30000 │")) << tmux.Screen();
  tmux.Type("Z");
  tmux.Type("G");
  EXPECT_FALSE(tmux.WaitFor("CARD STOPPED", 1.0)) << "the move goes on";
  tmux.Send("S-F8");
  ASSERT_TRUE(tmux.WaitFor("CARD STOPPED", 5)) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("│ POS:           ? │")) << tmux.Screen();
  EXPECT_EQ(RowWith(tmux.Screen(), "POS:").find("30000"), std::string::npos) << tmux.Screen();

  tmux.Type("P");
  ASSERT_TRUE(tmux.WaitFor("AXIS A: POSITION UNKNOWN")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("ZERO THE AXIS FIRST (Z)")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("ENTER THE POSITION: "), std::string::npos) << "nothing asked";
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitGone("POSITION UNKNOWN")) << tmux.Screen();

  tmux.Type("Z");
  ASSERT_TRUE(tmux.WaitGone("│ POS:           ? │")) << tmux.Screen();
  EXPECT_NE(RowWith(tmux.Screen(), "POS:").find("│ POS:           0 │"), std::string::npos)
      << tmux.Screen();
  tmux.Type("P");
  EXPECT_TRUE(tmux.WaitFor("ENTER THE POSITION: ")) << "zeroed, P asks: " << tmux.Screen();
  tmux.Type("0");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("ENTER THE POSITION: ")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

// At a breakpoint on an FNSH while the move is on, Shift-F8 ends the run: the panel
// says STOPPED, and C asks before it goes on.
TEST(StopKeysE2e, ACardStopAtABreakEndsTheRunAndCAsks) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "LONG.TQ7", {{"NUM", "60000"}, {"GO"}, {"FNSH"}, {"OUT", "111111"}});
  TmuxSession tmux("stop-break", TQR_SIM_BINARY, dir.path(), kWide);
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "LONG", "│ 4  OUT"));
  tmux.Send("Down");
  tmux.Send("Down");
  ASSERT_TRUE(tmux.WaitFor("LINE:  3 ")) << tmux.Screen();
  tmux.Type("b");
  ASSERT_TRUE(tmux.WaitFor("│■3  FNSH")) << tmux.Screen();
  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("BREAK AT LINE 3", 5)) << tmux.Screen();

  tmux.Send("S-F8");
  ASSERT_TRUE(tmux.WaitFor("CARD STOPPED", 5)) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("BREAK AT LINE"), std::string::npos) << tmux.Screen();
  // The run is over: the card's panel is back, and Shift-F7 brings the run's.
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  tmux.Send("S-F7");
  ASSERT_TRUE(tmux.WaitFor("HOST RUN")) << tmux.Screen();
  EXPECT_EQ(PanelRow(tmux, 2), " │ STOPPED AT LINE 3             │  ");

  tmux.Type("C");
  ASSERT_TRUE(tmux.WaitFor("CARD WAS STOPPED. RUN ANYWAY Y/(N)")) << tmux.Screen();
  tmux.Type("N");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("RUN ANYWAY")) << tmux.Screen();
  EXPECT_FALSE(tmux.WaitFor("│ RUNNING ", 1.0)) << "N does not go on: " << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("│ STOPPED AT LINE 3 "), std::string::npos) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

}  // namespace
}  // namespace tqr::e2e
