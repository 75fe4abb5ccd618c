// How a run from the PC ends or waits when the operator steps in: breakpoints on lines
// that wait, the hold key, the card stop, a stop key during a move.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/detection.h"
#include "console/keys.h"
#include "execution/host_run.h"
#include "execution/host_run_support.h"
#include "shell/main_loops.h"
#include "station/card_stop.h"

namespace tqr {
namespace {

using testing::HostStation;

std::string Label(const HostStation& h) {
  return h.console.RowText(17).substr(0, 19);
}

// Main mode on `keys`, until the station waits for more.
void Keys(HostStation& h, std::initializer_list<std::string> keys) {
  for (const std::string& key : keys) h.console.Key(key);
  testing::RunUntilIdle([&] { MainModeLoop(h.st); });
}

// Types `key` at the run's first sleep `after` seconds or more from now, once;
// `at_key`, when given, looks at the run just before.
void KeyWhileAsleep(HostStation& h, const std::string& key, double after = 0,
                    std::function<void()> at_key = {}) {
  const double at = h.clock.Peek() + after;
  auto sleep = h.console.on_idle_for;
  h.console.on_idle_for = [&h, key, at, at_key, sleep, typed = false](double seconds) mutable {
    sleep(seconds);
    if (typed || h.clock.Peek() < at) return;
    typed = true;
    if (at_key) at_key();
    h.console.Key(key);
  };
}

TEST(StopsAndHolds, ABreakpointOnAWaitingLineStopsOnceWhereTheRunArrives) {
  struct Case {
    const char* what;
    std::vector<testing::Line> program;
  };
  const Case cases[] = {
      {"an UNTL waiting on its own line", {{"OUT", "000001"}, {"UNTL", "000001", "2"}}},
      {"a line the run does not know", {{"OUT", "000001"}, {"num", "5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostStation h;
    h.SleepOnTheClock();
    h.Program(c.program);
    h.st.ProgramTable[2].Breakpoint = true;
    Keys(h, {key::F(7)});
    EXPECT_EQ(h.st.Run.Phase, RunPhase::kBreak);
    EXPECT_EQ(h.st.Run.BreakLine, 2);
  }
  // "C" then waits on the UNTL as it says instead of stopping at every poll.
  HostStation h;
  h.SleepOnTheClock();
  h.Program(cases[0].program);
  h.st.ProgramTable[2].Breakpoint = true;
  Keys(h, {key::F(7)});
  // A second after "C", the run still waits on the UNTL, its inputs read all along.
  RunPhase waiting = RunPhase::kIdle;
  int reads = 0;
  KeyWhileAsleep(h, key::F(8), 1, [&] {
    waiting = h.st.Run.Phase;
    reads = h.inputs.reads;
  });
  Keys(h, {"C"});
  EXPECT_EQ(waiting, RunPhase::kRunning);
  EXPECT_GT(reads, 100);
}

TEST(StopsAndHolds, TheHoldKeyStopsAWaitAtOnceAndCarriesItOutAgain) {
  HostStation h;
  h.SleepOnTheClock();
  h.Program({{"WAIT", "10"}, {"OUT", "000001"}});
  KeyWhileAsleep(h, "B", 1);
  Keys(h, {key::F(7)});
  EXPECT_EQ(h.st.Run.Phase, RunPhase::kHeld);
  EXPECT_EQ(Label(h), "HELD AT LINE 1     ");
  EXPECT_EQ(h.Traffic(), "");
  const double held_at = h.clock.Peek();
  Keys(h, {"C"});
  EXPECT_EQ(h.Traffic(), "out:01");
  EXPECT_GE(h.clock.Peek() - held_at, 10) << "the WAIT starts again";
}

TEST(StopsAndHolds, TheCardStopEndsARunAtABreakAndTheNextRunAsksFirst) {
  HostStation h;
  h.Program({{"OUT", "000001"}, {"OUT", "000010"}});
  h.st.ProgramTable[2].Breakpoint = true;
  Keys(h, {key::F(7)});
  StopCard(h.st);
  EXPECT_EQ(h.st.Run.Phase, RunPhase::kStopped);
  EXPECT_EQ(h.st.Run.EndLine, 2);
  const std::string before = h.Traffic();
  Keys(h, {"C", "N", key::kEnter});
  EXPECT_EQ(h.Traffic(), before) << "only Y goes on";
  Keys(h, {"C", "Y", key::kEnter});
  EXPECT_EQ(h.Traffic(), before + " out:02") << "line 2 is carried out";
}

TEST(StopsAndHolds, ABreakEndsWithAStopKeyOrAnEdit) {
  for (const std::string& key :
       {key::F(8), std::string(key::kEscape), std::string("."), key::F(3)}) {
    SCOPED_TRACE(key);
    HostStation h;
    h.Program({{"OUT", "000001"}, {"OUT", "000010"}, {"OUT", "000100"}});
    h.st.ProgramTable[2].Breakpoint = true;
    Keys(h, {key::F(7)});
    Keys(h, {key});
    EXPECT_EQ(h.st.Run.Phase, key == key::F(3) ? RunPhase::kIdle : RunPhase::kStopped);
  }
}

TEST(StopsAndHolds, AStopKeyDuringAMoveSaysWhichAxisGoesOn) {
  HostStation h;
  h.SleepOnTheClock();
  h.Program({{"NUM", "30000"}, {"GO"}, {"WAIT", "5"}});
  KeyWhileAsleep(h, key::F(8), 1);
  Keys(h, {key::F(7)});
  EXPECT_EQ(h.st.Run.Phase, RunPhase::kStopped);
  EXPECT_EQ(h.st.Run.EndLine, 3);
  EXPECT_EQ(h.console.RowText(17).substr(0, 33), "A STILL MOVING: SHIFT-F8 STOPS IT");
}

TEST(StopsAndHolds, NoRunIsShownWhileAnAxisThatDoesNotAnswerIsNamed) {
  HostStation h;
  h.card.SetFitted(FittedAxes::kA);
  h.Enable(false, true);
  h.Program({{"GO"}});
  Keys(h, {key::F(7)});
  EXPECT_NE(h.console.RowText(20).find("LINE 1: AXIS B"), std::string::npos);
  EXPECT_EQ(Label(h), "MAIN MODE          ");
}

// A run that finds axis B busy with the move it started names it busy, with the line,
// and the run panel keeps that as the run's end; an axis the search never saw does not
// answer.
TEST(StopsAndHolds, AnAxisBusyWithAMoveEndsTheRunAsBusy) {
  const struct {
    float detection_code;
    const char* message;
    RunEnding ending;
    int end_axis;
  } cases[] = {
      {kBothAxes, "LINE 3: AXIS B BUSY", RunEnding::kBusy, 2},
      {kAxisAOnly, "LINE 3: AXIS B DOES NOT ANSWER", RunEnding::kEnded, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    HostStation h;
    h.st.DetectionCode = c.detection_code;
    h.Enable(false, true);
    h.Program({{"NUM", "60000"}, {"GO"}, {"DIR-"}, {"OUT", "000001"}});
    Keys(h, {key::F(7)});
    EXPECT_NE(h.console.RowText(20).find(c.message), std::string::npos);
    EXPECT_EQ(Label(h), "MAIN MODE          ");
    EXPECT_EQ(h.st.Run.Ending, c.ending);
    EXPECT_EQ(h.st.Run.EndAxis, c.end_axis);
    EXPECT_EQ(h.st.Run.EndLine, 3);
    EXPECT_EQ(h.card.Outputs(), 0);
  }
}

}  // namespace
}  // namespace tqr
