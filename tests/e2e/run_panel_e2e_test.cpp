// Following a run in the real station in tmux: the run panel beside it during a WAIT
// loop, a breakpoint and "C", Shift-F7 between the panels, and on 80 columns the
// station as it always was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "station_steps.h"
#include "support/screen_checks.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

const PaneOptions kWide{.width = 120, .height = 25, .term = "tmux-256color", .env = {}};
const PaneOptions kEighty{.width = 80, .height = 25, .term = "tmux-256color", .env = {}};
const PaneOptions kWider{.width = 160, .height = 25, .term = "tmux-256color", .env = {}};

// Lines 1 to 4: output 6 on, a wait of a second and a half, output 5 on, back to line 1.
const std::vector<std::vector<std::string>> kWaitLoop = {
    {"OUT", "XXXXX1"}, {"WAIT", "1.5"}, {"OUT", "XXXX1X"}, {"GOTO", "1"}};

// The run panel's rows (from 1) as the pane shows them, past the station's 80 columns.
std::string PanelRow(const TmuxSession& tmux, size_t row, size_t from = 80) {
  return CellsText(tmux.Cells(), row - 1, from, 36);
}

// Each line of `text` without the blanks at its end.
std::string WithoutTrailingBlanks(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
    start = end + 1;
  }
  return out;
}

// Tenths of a second that the panel says are left of the WAIT; -1 when it says none.
int WaitLeft(const TmuxSession& tmux) {
  const std::string row = PanelRow(tmux, 11);
  const size_t at = row.find("WAIT ");
  if (at == std::string::npos) return -1;
  return static_cast<int>(std::atof(row.c_str() + at + 5) * 10 + 0.5);
}

// The run carries out line 2's WAIT 1.5, and the panel's time left goes down.
void ExpectTheWaitCountedDown(const TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitFor("│ >    2 WAIT 1.5               │")) << tmux.Screen();
  EXPECT_EQ(PanelRow(tmux, 2), " │ RUNNING                       │  ");
  int first = -1;
  ASSERT_TRUE(WaitUntil([&] { return (first = WaitLeft(tmux)) > 0 && first < 15; }));
  int later = -1;
  EXPECT_TRUE(WaitUntil([&] { return (later = WaitLeft(tmux)) >= 0 && later < first; }, 1.0))
      << "the time left goes down: " << first << " then " << later;
}

TEST(RunPanelE2e, FollowsAWaitLoopStopsAtABreakpointAndGoesOnWithC) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "WAITS.TQ7", kWaitLoop);
  TmuxSession tmux("run-panel", TQR_SIM_BINARY, dir.path(), kWide);
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "WAITS", "│ 4  GOTO"));
  EXPECT_NE(tmux.Screen().find("SIMULATED CARD"), std::string::npos) << "no run yet";

  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("┌─ HOST RUN ─")) << "a run brings the run panel: " << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(ExpectTheWaitCountedDown(tmux));
  EXPECT_NE(tmux.Screen().find("│ OUT  1·  2·  3·  4·  5·  6■   │"), std::string::npos)
      << tmux.Screen();
  tmux.Send("F8");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("SIMULATED CARD")) << "stopped: the card's panel again";

  // A breakpoint on line 3: the run stops before it, after the WAIT.
  tmux.Send("Down");
  tmux.Send("Down");
  ASSERT_TRUE(tmux.WaitFor("LINE:  3 ")) << tmux.Screen();
  tmux.Type("b");
  ASSERT_TRUE(tmux.WaitFor("│■3  OUT  XXXX1X")) << tmux.Screen();
  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("BREAK AT LINE 3", 5)) << tmux.Screen();
  std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("LINE:  3 "), std::string::npos) << screen;
  EXPECT_NE(screen.find("│ F1 - INSERT   │"), std::string::npos) << screen;
  EXPECT_EQ(PanelRow(tmux, 2), " │ BREAK AT LINE 3               │  ");
  EXPECT_EQ(PanelRow(tmux, 7), " │ >■   3 OUT  XXXX1X            │  ");
  EXPECT_EQ(PanelRow(tmux, 21), " │ 3                             │  ");
  EXPECT_NE(PanelRow(tmux, 3).find("LINES 2 │"), std::string::npos) << PanelRow(tmux, 3);
  const std::vector<std::vector<PaneCell>> cells = tmux.Cells();
  EXPECT_EQ(cells[16][0].fg, 15) << "the label in bright white";

  // C goes on from line 3 and stops there again once the loop comes round.
  tmux.Type("C");
  ASSERT_TRUE(tmux.WaitFor("RUNNING")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("│ >    2 WAIT 1.5               │")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("BREAK AT LINE 3", 5)) << tmux.Screen();
  EXPECT_NE(PanelRow(tmux, 3).find("LINES 6 │"), std::string::npos)
      << "lines 3, 4, 1 and 2 more: " << PanelRow(tmux, 3);
  EXPECT_NE(tmux.Screen().find("│ OUT  1·  2·  3·  4·  5■  6■   │"), std::string::npos)
      << "line 3 ran after C: " << tmux.Screen();
  tmux.Send("Up");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << "a key ends the label: " << tmux.Screen();
  QuitWithF10(tmux);
}

// The real-card program has the run panel too, in the same place: here on a plain file
// as its port device (no card answers, and 0 goes on without one).
TEST(RunPanelE2e, TheCardProgramFollowsItsRunsToo) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "WAITS.TQ7", kWaitLoop);
  const std::filesystem::path ports = dir.path() / "ports";
  std::ofstream(ports).close();
  TmuxSession tmux("run-panel-card",
                   std::string(TQR_CARD_BINARY) + " --port-device " + ports.string() + " WAITS",
                   dir.path(), kWide);
  ASSERT_TRUE(tmux.WaitFor("Please Enter a new HEX Address (0 to CONTINUE):")) << tmux.Screen();
  tmux.Type("0");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ 4  GOTO")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("┌─ HOST RUN ─")) << tmux.Screen();
  EXPECT_EQ(PanelRow(tmux, 2), " │ IDLE                          │  ");

  tmux.Send("F7");
  ASSERT_NO_FATAL_FAILURE(ExpectTheWaitCountedDown(tmux));
  tmux.Send("F8");
  ASSERT_TRUE(tmux.WaitFor("│ STOPPED AT LINE ")) << tmux.Screen();
  // A port file of zeros reads as axes that never become ready: the run ends, the
  // move it believes started goes on.
  ASSERT_TRUE(tmux.WaitFor("A STILL MOVING: SHIFT-F8 STOPS IT")) << tmux.Screen();
  QuitWithF10(tmux);
}

// A run waiting in an FNSH for a long move: the panel says what it waits for, and its
// run time goes on.
TEST(RunPanelE2e, FollowsARunWaitingForAMove) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "BUSY.TQ7", {{"NUM", "60000"}, {"GO"}, {"FNSH"}, {"GOTO", "1"}});
  TmuxSession tmux("run-panel-busy", TQR_SIM_BINARY, dir.path(), kWide);
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "BUSY", "│ 4  GOTO"));
  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("HOST RUN")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("FNSH   AXIS A")) << tmux.Screen();
  std::set<std::string> times;
  WaitUntil(
      [&] {
        times.insert(PanelRow(tmux, 3).substr(0, 20));
        return times.size() >= 5;
      },
      4.0);
  EXPECT_GE(times.size(), 5u) << "the run time stood still while the run waited";
  // F8 ends the run, not the move: the label says so until the next key.
  tmux.Send("F8");
  ASSERT_TRUE(tmux.WaitFor("A STILL MOVING: SHIFT-F8 STOPS IT")) << tmux.Screen();
  tmux.Send("8");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

TEST(RunPanelE2e, ShiftF7SwitchesAndAWideTerminalShowsBoth) {
  testing::TempDir dir;
  TmuxSession tmux("run-panel-switch", TQR_SIM_BINARY, dir.path(), kWide);
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  tmux.Send("S-F7");
  ASSERT_TRUE(tmux.WaitFor("HOST RUN")) << tmux.Screen();
  EXPECT_EQ(PanelRow(tmux, 2), " │ IDLE                          │  ");
  EXPECT_EQ(tmux.Screen().find("SIMULATED CARD"), std::string::npos) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("MAIN MODE"), std::string::npos) << "the station saw no key";
  tmux.Send("S-F7");
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("HOST RUN"), std::string::npos) << tmux.Screen();

  // Wide enough for both: the card's where it always is, the run's beside it.
  tmux.Tmux({"resize-window", "-t", "0", "-x", std::to_string(kWider.width), "-y", "25"});
  ASSERT_TRUE(tmux.WaitFor("HOST RUN")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  EXPECT_EQ(PanelRow(tmux, 1, 80), " ┌─ SIMULATED CARD ──────────────┐  ");
  EXPECT_EQ(PanelRow(tmux, 1, 116), " ┌─ HOST RUN ────────────────────┐  ");
  EXPECT_EQ(PanelRow(tmux, 25, 116), "                                    ");
  QuitWithF10(tmux);
}

// The station's 80 x 25 cells are the same whether a panel shows beside them or not:
// at start (the golden start-up screen), during a run, at a breakpoint.
TEST(RunPanelE2e, EightyColumnsShowTheStationAsBefore) {
  testing::TempDir wide_dir, dir;
  for (const auto& d : {wide_dir.path(), dir.path()}) WriteProgramFile(d, "WAITS.TQ7", kWaitLoop);
  TmuxSession wide("run-panel-wide", TQR_SIM_BINARY, wide_dir.path(), kWide);
  TmuxSession tmux("run-panel-80", TQR_SIM_BINARY, dir.path(), kEighty);
  auto same_station = [&] {
    std::string difference;
    EXPECT_TRUE(WaitUntil([&] { return (difference = StationDifference(wide, tmux)).empty(); }, 5))
        << difference;
  };
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  const std::string golden = testing::Golden("shell", "startup.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(WithoutTrailingBlanks(tmux.Screen()), WithoutTrailingBlanks(golden));

  for (const TmuxSession* t : {&wide, &tmux}) {
    ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(*t, "WAITS", "│ 4  GOTO"));
    t->Send("F7");
    ASSERT_TRUE(t->WaitFor("RUNNING")) << t->Screen();
  }
  ASSERT_TRUE(wide.WaitFor("HOST RUN")) << wide.Screen();
  same_station();
  for (const TmuxSession* t : {&wide, &tmux}) {
    t->Send("F8");
    ASSERT_TRUE(t->WaitFor("MAIN MODE")) << t->Screen();
    t->Send("Down");
    ASSERT_TRUE(t->WaitFor("LINE:  2 ")) << t->Screen();
    t->Type("b");
    t->Send("F7");
    ASSERT_TRUE(t->WaitFor("BREAK AT LINE 2")) << t->Screen();
  }
  same_station();
  for (const TmuxSession* t : {&wide, &tmux}) QuitWithF10(*t);
}

}  // namespace
}  // namespace tqr::e2e
