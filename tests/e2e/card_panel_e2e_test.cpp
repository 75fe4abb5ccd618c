// The simulated card's panel beside the real station in tmux: it shows on a wide
// terminal, Shift-F keys switch the inputs the station reads, the output lamps follow
// the station, and on 80 columns the station is as it was without the panel.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

const PaneOptions kWide{.width = 120, .height = 25, .term = "tmux-256color", .env = {}};
const PaneOptions kEighty{.width = 80, .height = 25, .term = "tmux-256color", .env = {}};

// The panel's rows of lamps as it shows them.
const std::string kNoOutputs = "│ 1·   2·   3·   4·   5·   6·   │";
const std::string kInputs1To3Off = "│ 1· S-F1   2· S-F2   3· S-F3   │";

// Terminal mode's GET INPUTS; leaves the inputs shown, waiting for a key.
void GetInputs(const TmuxSession& tmux) {
  tmux.Type("I");
  ASSERT_TRUE(tmux.WaitFor("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
}

void Quit(const TmuxSession& tmux) {
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

TEST(CardPanelE2e, InputsSwitchedBesideTheStationAndOutputLampsFollowIt) {
  testing::TempDir dir;
  TmuxSession tmux("card-panel", TQR_SIM_BINARY, dir.path(), kWide);
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  auto cells = tmux.Cells();
  EXPECT_EQ(CellsText(cells, 0, 80, 36), " ┌─ SIMULATED CARD ──────────────┐  ");
  EXPECT_EQ(CellsText(cells, 2, 80, 36), " │ POSITION          0         0 │  ");
  EXPECT_EQ(CellsText(cells, 15, 80, 36), " " + kInputs1To3Off + "  ");
  EXPECT_EQ(CellsText(cells, 0, 12, 9), "BRENTLOWE") << "the station's title in its place";

  tmux.Send("S-F3");
  EXPECT_TRUE(tmux.WaitFor("│ 1· S-F1   2· S-F2   3■ S-F3   │")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("MAIN MODE"), std::string::npos) << "the station saw no key";

  ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux));
  ASSERT_NO_FATAL_FAILURE(GetInputs(tmux));
  EXPECT_TRUE(tmux.WaitFor("I6:0 I5:0 I4:0 I3:1 I2:0 I1:0")) << tmux.Screen();
  // A toggle is no key for "any key": the inputs stay shown.
  tmux.Send("S-F1");
  ASSERT_TRUE(tmux.WaitFor("│ 1■ S-F1   2· S-F2   3■ S-F3   │")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("PRESS ANY KEY TO CONTINUE"), std::string::npos) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitGone("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(GetInputs(tmux));
  EXPECT_TRUE(tmux.WaitFor("I6:0 I5:0 I4:0 I3:1 I2:0 I1:1")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitGone("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();

  // SET OUTPUTS, with a toggle typed in the middle of the answer: the answer keeps
  // only what was typed.
  EXPECT_NE(tmux.Screen().find(kNoOutputs), std::string::npos) << tmux.Screen();
  tmux.Type("O");
  ASSERT_TRUE(tmux.WaitFor("OUTPUT ?")) << tmux.Screen();
  tmux.Type("11X");
  tmux.Send("S-F6");
  tmux.Type("XX1");
  ASSERT_TRUE(tmux.WaitFor("OUTPUT ? 11XXX1")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("│ 4· S-F4   5· S-F5   6■ S-F6   │")) << tmux.Screen();
  tmux.Send("Enter");
  EXPECT_TRUE(tmux.WaitFor("│ 1■   2■   3·   4·   5·   6■   │")) << tmux.Screen();

  // A move shows as it runs, then as done.
  tmux.Type("N");
  ASSERT_TRUE(tmux.WaitFor("ENTER THE INDEX #:")) << tmux.Screen();
  tmux.Type("3000");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ A  N 3000")) << tmux.Screen();
  tmux.Type("G");
  EXPECT_TRUE(tmux.WaitFor("%     READY │")) << "axis A runs: " << tmux.Screen();
  // While the panel follows the move, the cursor waits behind the station's prompt
  // (column 23, row 13; tmux counts from 0).
  const std::string cursor =
      tmux.Tmux({"display-message", "-p", "-t", "0", "#{cursor_x},#{cursor_y},#{cursor_flag}"});
  EXPECT_EQ(cursor, "22,12,1\n");
  EXPECT_TRUE(tmux.WaitFor("│ POSITION       3000         0 │")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("│ STATE         READY     READY │")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(Quit(tmux));
}

TEST(CardPanelE2e, HostRunWaitsForAnInputSwitchedOnThePanel) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "GATE.TQ7",
                   {{"OUT", "000000"}, {"UNTL", "XXXX1X", "2"}, {"OUT", "1X0X01"}});
  TmuxSession tmux("card-panel-run", TQR_SIM_BINARY, dir.path(), kWide);
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "GATE", "│ 3  OUT"));

  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("RUNNING")) << tmux.Screen();
  tmux.Send("S-F7");  // the card's panel in place of the run's
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  EXPECT_FALSE(tmux.WaitGone("RUNNING", 1.0)) << "the run waits for input 2";
  EXPECT_NE(tmux.Screen().find(kNoOutputs), std::string::npos) << tmux.Screen();
  tmux.Send("S-F2");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("│ 1■   2·   3·   4·   5·   6■   │")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("│ 1· S-F1   2■ S-F2   3· S-F3   │"), std::string::npos)
      << tmux.Screen();
  QuitWithF10(tmux);
}

// While the station waits on something other than the keyboard (here a spooler that
// takes its time) it reads no keys for seconds; the panel still follows the move.
TEST(CardPanelE2e, FollowsAMoveWhileTheStationWaitsOnTheSpooler) {
  testing::TempDir dir;
  testing::TempDir bin;
  {
    std::ofstream lp(bin.path() / "lp");
    lp << "#!/bin/sh\ncat >/dev/null\nexec sleep 4\n";
  }
  std::filesystem::permissions(bin.path() / "lp", std::filesystem::perms::owner_all);
  TmuxSession tmux("card-panel-busy",
                   "env PATH=" + bin.path().string() + ":/usr/bin:/bin " + TQR_SIM_BINARY,
                   dir.path(), kWide);
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitFor("? ")) << tmux.Screen();
  tmux.Type("60000");
  tmux.Send("Enter");
  tmux.Type("g");
  ASSERT_TRUE(tmux.WaitFor("% ")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F4");
  // The spooler holds the station for seconds; the panel is drawn ten times a second,
  // so the move's progress shows several figures meanwhile.
  std::set<std::string> figures;
  WaitUntil(
      [&] {
        const std::string screen = tmux.Screen();
        // "RUN" and the share of the move done (not the F7 key's "RUN").
        size_t at = screen.find("RUN ");
        while (at != std::string::npos && !std::isdigit(static_cast<unsigned char>(screen[at + 4])))
          at = screen.find("RUN ", at + 1);
        if (at != std::string::npos) figures.insert(screen.substr(at, screen.find('%', at) - at));
        return figures.size() >= 4;
      },
      3.0);
  EXPECT_GE(figures.size(), 4u) << "the panel stood still while the station waited: "
                                << figures.size() << " figures";
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE", 10.0)) << tmux.Screen();
  tmux.Send("F10");
  EXPECT_TRUE(tmux.WaitDead()) << tmux.Screen();
}

// Each terminal type numbers the shifted function keys its own way; tmux sends
// xterm's sequences whatever the pane's type.
TEST(CardPanelE2e, ShiftFunctionKeysOnEveryTerminalType) {
  const struct {
    const char* term;
    bool function_keys;  // whether tmux's F1 is the F1 of the type's description
  } terminals[] = {{"xterm", true}, {"screen", true}, {"linux", false}};
  for (const auto& terminal : terminals) {
    const std::string term = terminal.term;
    SCOPED_TRACE("TERM=" + term);
    testing::TempDir dir;
    TmuxSession tmux("card-panel-" + term, TQR_SIM_BINARY, dir.path(),
                     PaneOptions{.width = 120, .height = 25, .term = term, .env = {}});
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
    for (const char* key : {"S-F1", "S-F2", "S-F3", "S-F4", "S-F5", "S-F6", "S-F2", "S-F5"})
      tmux.Send(key);
    EXPECT_TRUE(tmux.WaitFor("│ 1■ S-F1   2· S-F2   3■ S-F3   │")) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitFor("│ 4■ S-F4   5· S-F5   6■ S-F6   │")) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("MAIN MODE"), std::string::npos) << tmux.Screen();
    if (terminal.function_keys) {
      ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux));
      // The Shift-F keys nothing takes reach nobody: not as Escape, which would end
      // terminal mode, nor as text.
      for (const char* key : {"S-F9", "S-F10"}) tmux.Send(key);
      EXPECT_FALSE(tmux.WaitGone("ENTER COMMAND CHOICE:", 1.0)) << tmux.Screen();
      ASSERT_NO_FATAL_FAILURE(GetInputs(tmux));
      EXPECT_TRUE(tmux.WaitFor("I6:1 I5:0 I4:1 I3:1 I2:0 I1:1")) << tmux.Screen();
      tmux.Type("x");
      ASSERT_TRUE(tmux.WaitGone("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
      ASSERT_NO_FATAL_FAILURE(Quit(tmux));
    }
  }
}

// On 80 columns the station shows exactly what it shows beside the panel, and the
// Shift-F keys do nothing at all.
TEST(CardPanelE2e, EightyColumnsShowTheStationAsBefore) {
  testing::TempDir wide_dir, dir;
  TmuxSession wide("card-panel-wide", TQR_SIM_BINARY, wide_dir.path(), kWide);
  TmuxSession tmux("card-panel-80", TQR_SIM_BINARY, dir.path(), kEighty);
  // The screens settle within a moment of showing what was waited for.
  auto same_station = [&] {
    std::string difference;
    EXPECT_TRUE(WaitUntil([&] { return (difference = StationDifference(wide, tmux)).empty(); }, 5))
        << difference;
  };
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_TRUE(wide.WaitFor("SIMULATED CARD")) << wide.Screen();
  EXPECT_EQ(tmux.Screen().find("SIMULATED CARD"), std::string::npos) << tmux.Screen();
  same_station();

  for (const TmuxSession* t : {&wide, &tmux}) ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(*t));
  same_station();

  // On 80 columns a Shift-F key reaches neither the card nor the station.
  tmux.Send("S-F3");
  ASSERT_NO_FATAL_FAILURE(GetInputs(tmux));
  EXPECT_TRUE(tmux.WaitFor("I6:0 I5:0 I4:0 I3:0 I2:0 I1:0")) << tmux.Screen();
  tmux.Send("S-F1");
  EXPECT_FALSE(tmux.WaitGone("PRESS ANY KEY TO CONTINUE", 1.0)) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitGone("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(GetInputs(tmux));
  EXPECT_TRUE(tmux.WaitFor("I6:0 I5:0 I4:0 I3:0 I2:0 I1:0")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(GetInputs(wide));
  EXPECT_TRUE(wide.WaitFor("I6:0 I5:0 I4:0 I3:0 I2:0 I1:0")) << wide.Screen();
  same_station();
  for (const TmuxSession* t : {&wide, &tmux}) {
    t->Type("x");
    ASSERT_TRUE(t->WaitGone("PRESS ANY KEY TO CONTINUE")) << t->Screen();
    ASSERT_NO_FATAL_FAILURE(Quit(*t));
  }
}

// The panel comes and goes with the terminal's width; the station stays whole.
TEST(CardPanelE2e, ShowsOnlyWhileTheTerminalIsWideEnough) {
  testing::TempDir dir;
  TmuxSession tmux("card-panel-resize", TQR_SIM_BINARY, dir.path(), kEighty);
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  auto resize = [&](int width) {
    tmux.Tmux({"resize-window", "-t", "0", "-x", std::to_string(width), "-y", "25"});
  };
  resize(116);
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  EXPECT_EQ(CellsText(tmux.Cells(), 23, 80, 36), " └───────────────────────────────┘  ");
  resize(110);
  EXPECT_TRUE(tmux.WaitGone("SIMULATED CARD")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitGone("S-F1")) << "nothing of the panel is left";
  EXPECT_NE(tmux.Screen().find("MAIN MODE"), std::string::npos) << tmux.Screen();
  tmux.Send("S-F4");
  resize(130);
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("│ 4· S-F4   5· S-F5   6· S-F6   │")) << "S-F4 while hidden did nothing";
  resize(60);
  ASSERT_TRUE(tmux.WaitFor("Please enlarge it.")) << tmux.Screen();
  resize(120);
  ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Please enlarge"), std::string::npos) << tmux.Screen();
  QuitWithF10(tmux);
}

}  // namespace
}  // namespace tqr::e2e
