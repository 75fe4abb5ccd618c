// The positions the station vouches for: every move it commands is counted, and an
// axis it cannot follow shows "?" until it is zeroed.

#include "station/positions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "execution/board_execution.h"
#include "execution/host_run.h"
#include "execution/program_lines.h"
#include "station/card_stop.h"
#include "terminal/terminal_support.h"

namespace tqr {
namespace {

using testing::Line;
using testing::TerminalStation;

constexpr int kPos = 9;  // the status box row of the positions

// Terminal mode on `keys` (each "\n" an Enter).
void Terminal(TerminalStation& ts, const std::string& keys) {
  for (const char ch : keys) {
    if (ch == '\n') {
      ts.t.console.Key(key::kEnter);
    } else {
      ts.t.console.Type(std::string(1, ch));
    }
  }
  ts.Run();
}

// F7 on `lines`; the clock runs on, so every move the run starts has ended after it.
void RunFromPc(TerminalStation& ts, const std::vector<Line>& lines) {
  ts.st.ProgramTable = {};
  testing::Fill(ts.st.ProgramTable, lines);
  if (ts.st.StoppedSinceRun) ts.t.console.Line("Y");  // go on after the card stop
  ts.t.RunUntilIdle([&] { HostRun(ts.st); });
  ts.t.clock.Advance(60);
}

// A long move cut short by the card stop typed in terminal mode after a second.
void CardStopMidMove(TerminalStation& ts) {
  Terminal(ts, "N30000\nG");
  ts.t.clock.Advance(1);
  TakeCardStopKey(ts.st);
  ts.t.console.Key(key::ShiftF(8));
  ts.Run();
}

void Settled(TerminalStation& ts) {
  ts.t.clock.Advance(60);
}

struct PositionCase {
  const char* what;
  std::function<void(TerminalStation&)> steps;
  const char* shown;  // axis A's position in the box afterwards
  bool known;
};

TEST(Positions, TheBoxShowsWhatTheStationCanVouchFor) {
  const PositionCase cases[] = {
      {.what = "terminal G plus",
       .steps = [](auto& ts) { Terminal(ts, "N300\nG"); },
       .shown = "     300",
       .known = true},
      {.what = "terminal G minus",
       .steps = [](auto& ts) { Terminal(ts, "N300\n-G"); },
       .shown = "    -300",
       .known = true},
      {.what = "terminal P",
       .steps = [](auto& ts) { Terminal(ts, "P250\n"); },
       .shown = "     250",
       .known = true},
      {.what = "run GO with DIR+ and DIR-",
       .steps =
           [](auto& ts) {
             RunFromPc(ts, {{"NUM", "100"},
                            {"DIR+"},
                            {"GO"},
                            {"FNSH"},
                            {"DIR-"},
                            {"GO"},
                            {"FNSH"},
                            {"GO"},
                            {"FNSH"}});
           },
       .shown = "    -100",
       .known = true},
      {.what = "run GO after terminal G: both counted",
       .steps =
           [](auto& ts) {
             Terminal(ts, "N50\nG");
             Settled(ts);
             RunFromPc(ts, {{"DIR-"}, {"NUM", "20"}, {"GO"}, {"FNSH"}});
           },
       .shown = "      30",
       .known = true},
      // The terminal's G goes the way the run left the card.
      {.what = "terminal G after a run's DIR-",
       .steps =
           [](auto& ts) {
             RunFromPc(ts, {{"DIR-"}});
             Terminal(ts, "G");
           },
       .shown = "    -400",
       .known = true},
      {.what = "run POS after SETZ",
       .steps =
           [](auto& ts) {
             RunFromPc(ts, {{"SETZ"}, {"POS", "500"}, {"GO"}, {"FNSH"}});
           },
       .shown = "     500",
       .known = true},
      // Terminal Z leaves the card's own count alone: POS is a place in that count.
      {.what = "run POS after terminal Z",
       .steps =
           [](auto& ts) {
             Terminal(ts, "P100\n");
             Settled(ts);
             Terminal(ts, "Z");
             RunFromPc(ts, {{"POS", "500"}, {"GO"}, {"FNSH"}});
           },
       .shown = "     400",
       .known = true},
      {.what = "card stop mid-move", .steps = CardStopMidMove, .shown = "       ?", .known = false},
      {.what = "card stop after the move ended",
       .steps =
           [](auto& ts) {
             Terminal(ts, "N300\nG");
             Settled(ts);
             StopCard(ts.st);
           },
       .shown = "     300",
       .known = true},
      {.what = "a run on the card",
       .steps =
           [](auto& ts) {
             ts.t.console.Line("A");
             ts.t.RunUntilIdle([&] { ExecuteOnBoard(ts.st); });
           },
       .shown = "       ?",
       .known = false},
      {.what = "terminal HOME",
       .steps = [](auto& ts) { Terminal(ts, "H0\n"); },
       .shown = "       ?",
       .known = false},
      {.what = "run HOME",
       .steps =
           [](auto& ts) {
             RunFromPc(ts, {{"HOME", "0"}});
           },
       .shown = "       ?",
       .known = false},
      {.what = "Z after a card stop",
       .steps =
           [](auto& ts) {
             CardStopMidMove(ts);
             Terminal(ts, "Z");
           },
       .shown = "       0",
       .known = true},
      {.what = "SETZ after a card stop",
       .steps =
           [](auto& ts) {
             CardStopMidMove(ts);
             RunFromPc(ts, {{"SETZ"}});
           },
       .shown = "       0",
       .known = true},
      // After terminal Z the card's own count is still lost: a POS move cannot be counted.
      {.what = "run POS after a card stop and terminal Z",
       .steps =
           [](auto& ts) {
             CardStopMidMove(ts);
             Terminal(ts, "Z");
             RunFromPc(ts, {{"POS", "500"}, {"GO"}, {"FNSH"}});
           },
       .shown = "       ?",
       .known = false},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalStation ts;
    c.steps(ts);
    Terminal(ts, "");
    EXPECT_EQ(ts.Value(kPos, 1), c.shown);
    EXPECT_EQ(PositionKnown(ts.st, 1), c.known);
  }
}

// The card stop typed while terminal mode waits for a command: the box shows the
// position lost at once, not only after the next command.
TEST(Positions, TheBoxShowsTheLostPositionAsTheCardStops) {
  TerminalStation ts;
  CardStopMidMove(ts);
  EXPECT_EQ(ts.Value(kPos, 1), "       ?");
  EXPECT_EQ(ts.t.console.RowText(15).substr(0, 12), "CARD STOPPED");
  EXPECT_EQ(ts.t.console.Row(), 13);
  EXPECT_EQ(ts.t.console.Col(), 23) << "the cursor stays behind the prompt";
}

// The fault: N 30000, Z, G, the card stop; P 0 then drove the axis 30000 steps back.
TEST(Positions, AnAbsoluteMoveIsRefusedUntilTheAxisIsZeroed) {
  TerminalStation ts;
  CardStopMidMove(ts);
  const size_t sent = ts.Commands(1).size();
  Terminal(ts, "P");  // refused before it asks for the target
  EXPECT_EQ(ts.t.console.RowText(18).substr(0, 37), "\xb3 AXIS A: POSITION UNKNOWN          \xb3");
  EXPECT_EQ(ts.t.console.RowText(19).substr(0, 37), "\xb3 ZERO THE AXIS FIRST (Z)           \xb3");
  EXPECT_EQ(ts.Commands(1).size(), sent) << "nothing reaches the card";

  // G still works once the axis has come to rest; Z makes P usable again.
  Settled(ts);
  Terminal(ts, "G");
  EXPECT_EQ(ts.Commands(1).back(), "G");
  EXPECT_EQ(ts.Value(kPos, 1), "       ?");
  Settled(ts);
  Terminal(ts, "ZP-100\n");
  EXPECT_EQ(ts.Value(kPos, 1), "    -100");
  EXPECT_EQ(ts.Commands(1).back(), "G");
}

// R repeats a P only where a typed P may go: once the card stop cut the move short, the
// position is unknown and R is refused as P is, instead of moving from the old count.
TEST(Positions, RepeatingAPAfterThePositionIsLostIsRefused) {
  TerminalStation ts;
  const std::string later = "\x01later";  // not a key: a second passes
  ts.t.console.SetKeyHook([&](std::string_view key) {
    if (key == later) {
      ts.t.clock.Advance(1);
      return true;
    }
    if (key != key::ShiftF(8)) return false;
    StopCard(ts.st);
    return true;
  });
  // R comes in the same visit to terminal mode: it repeats the P of that visit.
  ts.t.console.Type("P").Line("30000").Key(later).Key(key::ShiftF(8)).Key(later).Type("R");
  ts.Run();
  EXPECT_FALSE(PositionKnown(ts.st, 1));
  EXPECT_EQ(ts.t.console.RowText(18).substr(0, 37), "\xb3 AXIS A: POSITION UNKNOWN          \xb3");
  EXPECT_EQ(ts.Commands(1).back(), "Q") << "nothing reaches the card after its stop";
}

// P 2.5 from 1: the count sent, the index count kept and the position agree with
// where the axis goes.
TEST(Positions, HalfStepTargetFromAnOddPosition) {
  TerminalStation ts;
  Terminal(ts, "N1\nG");
  Settled(ts);
  Terminal(ts, "P2.5\n");
  Settled(ts);
  EXPECT_EQ(ts.Commands(1).back(), "G");
  EXPECT_EQ(ts.Commands(1)[ts.Commands(1).size() - 2], "N 1");
  EXPECT_EQ(ts.st.AxisA.IndexCount, 1);
  EXPECT_EQ(ts.st.TerminalPosition[0], 2);
  EXPECT_EQ(ts.t.card.Axis(1).position, 2);
}

// A P the axis does not take (it is still moving) keeps the position.
TEST(Positions, APWhoseGIsRefusedKeepsThePosition) {
  TerminalStation ts;
  Terminal(ts, "N20000\nG");
  ts.t.console.Type("P").Line("100").Type("x");
  ts.Run();
  EXPECT_EQ(ts.Value(kPos, 1), "   20000");
}

}  // namespace
}  // namespace tqr
