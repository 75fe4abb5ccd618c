// The program run from the PC: every mnemonic's executor, the passes of a host run
// and the ways it ends, loop counters, inputs and outputs, the axis check, single
// step, and the stop keys during waits.
#include "execution/host_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "board/axis_parameters.h"
#include "board/detection.h"
#include "console/keys.h"
#include "editor/editor_support.h"
#include "execution/host_run_support.h"
#include "shell/main_loops.h"
#include "station/frame.h"

namespace tqr {
namespace {

using testing::Byte;
using testing::HostStation;
using testing::Inside;
using testing::Line;
using testing::Utf8Row;

// The bytes SetSpeeds sends for a base and a maximum speed, as the traffic shows them.
std::string SpeedBytes(float base_hz, float max_hz) {
  const SpeedCodes codes = SpeedsToCodes(base_hz, max_hz);
  return "B " + Byte(codes.base_code) + " M " + Byte(codes.max_code) + " F " + Byte(codes.divider);
}

// `per_axis` (tokens sent to one axis) once for each enabled axis, A first, then `board`.
std::string Expected(const std::string& per_axis, const std::string& board, bool a, bool b) {
  std::vector<std::string> tokens;
  for (const auto& [enabled, prefix] : {std::pair{a, "A:"}, std::pair{b, "B:"}}) {
    if (!enabled) continue;
    std::istringstream in(per_axis);
    for (std::string token; in >> token;) tokens.push_back(prefix + token);
  }
  std::istringstream in(board);
  for (std::string token; in >> token;) tokens.push_back(token);
  std::string text;
  for (const std::string& token : tokens) text += (text.empty() ? "" : " ") + token;
  return text;
}

struct LineCase {
  Line line;
  std::string per_axis;  // what each enabled axis receives
  std::string board;     // inputs read and outputs written
  float next;            // CurrentLine afterwards, from line 5 (SavedLine 3)
};

const LineCase kLineCases[] = {
    {{"ACCL", "20"}, "A 20", "", 6},
    {{"DECL", "30"}, "D 30", "", 6},
    {{"BASE", "2000"}, SpeedBytes(2000, 5000), "", 6},
    {{"MAX", "3000"}, SpeedBytes(1000, 3000), "", 6},
    {{"DIR+"}, "+", "", 6},
    {{"DIR-"}, "-", "", 6},
    {{"FNSH"}, "", "", 6},
    {{"GO"}, "G", "", 6},
    {{"HOME", "0"}, "H 0", "", 6},
    {{"HOME", "2"}, "H 1", "", 6},
    {{"NUM", "400"}, "N 144 1", "", 6},
    {{"POS", "300"}, "P 44 1", "", 6},
    {{"SETZ"}, "Z", "", 6},
    {{"INPT", "XXXXXX", "9"}, "", "", 9},
    {{"INPT", "1XXXXX", "9"}, "", "in", 6},
    {{"INPT", "0XXXX0", "9"}, "", "in in", 9},
    {{"UNTL", "XXXXXX", "9"}, "", "", 6},
    {{"UNTL", "0XXXXX", "9"}, "", "in", 6},
    {{"UNTL", "1XXXXX", "9"}, "", "in", 9},
    {{"LOOP", "2", "3"}, "", "", 2},
    {{"OUT", "1XXXX0"}, "", "out:20", 6},
    {{"QUIT"}, "", "", 3},
    {{"GOTO", "9"}, "", "", 9},
    {{"UNIT", "7"}, "", "", 6},
    {{"WAIT", "0.5"}, "", "", 6},
    {{"accl", "20"}, "", "", 5},  // no executor: nothing happens
};

struct AxesCase {
  const char* name;
  bool a;
  bool b;
};
const AxesCase kAxesCases[] = {
    {"axis A only", true, false},
    {"axis B only", false, true},
    {"both axes", true, true},
    {"no axis", false, false},
};

// Runs `check` for each line case on each choice of axes, on a station whose current
// line 5 holds the case's line, with WindowRow 4 and SavedLine 3.
template <class Check>
void ForEachLineCase(Check check) {
  for (const LineCase& c : kLineCases) {
    for (const AxesCase& axes : kAxesCases) {
      SCOPED_TRACE(c.line.mnemonic + " " + c.line.param1 + " with " + axes.name);
      HostStation h;
      h.Program({{"ACCL", "1"}, {"ACCL", "2"}, {"ACCL", "3"}, {"ACCL", "4"}, c.line});
      h.Enable(axes.a, axes.b);
      h.st.CurrentLine = 5;
      h.st.WindowRow = 4;
      h.st.SavedLine = 3;
      check(h, c, axes);
      EXPECT_EQ(h.Traffic(), Expected(c.per_axis, c.board, axes.a, axes.b));
      EXPECT_EQ(h.st.CurrentLine, c.next);
    }
  }
}

TEST(ExecuteLine, EachMnemonicOnEachChoiceOfAxes) {
  ForEachLineCase([](HostStation& h, const LineCase& c, const AxesCase& axes) {
    const LineResult result = ExecuteLine(h.st);
    EXPECT_EQ(result.end, c.line.mnemonic == "QUIT" ? LineEnd::kQuit : LineEnd::kDone);
    // Only BASE and MAX change the settings, and only of the enabled axes.
    for (const int axis : {1, 2}) {
      const bool enabled = axis == 1 ? axes.a : axes.b;
      AxisSettings expected{.Enabled = enabled ? 1.0f : 0.0f};
      if (enabled && c.line.mnemonic == "BASE") expected.BaseSpeed = 2000;
      if (enabled && c.line.mnemonic == "MAX") expected.MaxSpeed = 3000;
      EXPECT_EQ(h.st.Axis(axis), expected) << "axis " << axis;
    }
  });
}

TEST(SingleStep, EachMnemonicStepsAndMovesTheWindowRow) {
  ForEachLineCase([](HostStation& h, const LineCase& c, const AxesCase&) {
    const Next next = SingleStep(h.st);
    const std::string& m = c.line.mnemonic;
    const bool stays = m == "GOTO" || m == "QUIT" || m == "accl";
    EXPECT_EQ(h.st.WindowRow, stays ? 4 : 5);
    EXPECT_EQ(next, m == "QUIT" ? Next::MainMode : Next::Stay);
    if (next == Next::Stay) {
      // The list is redrawn with the new current line.
      char line_text[16];
      std::snprintf(line_text, sizeof line_text, "LINE:  %d ", static_cast<int>(c.next));
      EXPECT_EQ(Utf8Row(h.console, 16).substr(0, 9), line_text);
    }
  });
}

// Commands each axis of the simulated card received, as its log shows them.
std::vector<std::string> Received(HostStation& h, int axis) {
  return h.card.Axis(axis).commands;
}

TEST(HostRun, AcclThenDeclRunInOnePassDeclThenAcclInTwo) {
  struct Case {
    Line first, second;
    long passes;
  };
  const Case cases[] = {
      {{"ACCL", "20"}, {"DECL", "30"}, 1},
      {{"DECL", "30"}, {"ACCL", "20"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.mnemonic + " then " + c.second.mnemonic);
    HostStation h;
    h.Program({c.first, c.second});
    EXPECT_EQ(HostRun(h.st), Next::MainMode);
    EXPECT_EQ(h.console.Reads(), c.passes) << "one key is read at the start of each pass";
    EXPECT_EQ(h.Traffic(), "A:" + Byte(c.first.mnemonic[0]) + " A:" + c.first.param1 +
                               " A:" + Byte(c.second.mnemonic[0]) + " A:" + c.second.param1);
    EXPECT_EQ(h.st.CurrentLine, 3);
  }
}

TEST(HostRun, TheRunningLabelShowsWhileTheProgramRuns) {
  HostStation h;
  h.Program({{"UNIT"}, {"WAIT", "1"}, {"QUIT"}});
  h.st.CurrentLine = 2;
  // The QUIT leaves the screen as the start of the run drew it.
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.st.ModeLabel, kRunningLabel);
  EXPECT_EQ(h.console.RowText(17).substr(0, 19), "RUNNING            ");
  EXPECT_EQ(h.console.RowText(16).substr(0, 9), "LINE:  2 ") << "the old current line stays marked";
  EXPECT_EQ(h.st.CurrentLine, 2) << "QUIT goes back to the line of F7";
  EXPECT_EQ(h.st.SavedLine, 2);
}

TEST(HostRun, AnEmptyProgramEndsAtOnceOnLineOne) {
  HostStation h;
  h.st.CurrentLine = 1;
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.st.CurrentLine, 1);
  EXPECT_EQ(h.console.Reads(), 1);
  EXPECT_EQ(h.Traffic(), "");
  EXPECT_EQ(h.console.RowText(16).substr(0, 9), "LINE:  1 ");
}

TEST(HostRun, GotoPastTheLastLineEndsAsTheEndDoes) {
  HostStation h;
  h.Program({{"ACCL", "20"}, {"GOTO", "7"}, {"ACCL", "30"}});
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.st.CurrentLine, 7);
  EXPECT_EQ(h.Traffic(), "A:A A:20");
  EXPECT_EQ(h.console.RowText(16).substr(0, 9), "LINE:  7 ") << "the list is redrawn";
}

TEST(HostRun, AJumpToALineNumberThatNamesNoRowEndsOnTheJumpingLine) {
  struct Case {
    Line jump;
    std::string traffic;
  };
  const Case cases[] = {
      {{"GOTO", "0"}, ""},
      {{"GOTO", "-4"}, ""},
      {{"GOTO", "1001"}, ""},
      {{"GOTO", "1E30"}, ""},
      {{"INPT", "XXXXXX", "5000"}, ""},
      {{"UNTL", "1XXXXX", "0"}, "in"},
      {{"LOOP", "0", "3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jump.mnemonic + " " + c.jump.param1 + " " + c.jump.param2);
    HostStation h;
    h.Program({{"UNIT"}, c.jump, {"ACCL", "20"}});
    EXPECT_EQ(HostRun(h.st), Next::MainMode);
    EXPECT_EQ(h.st.CurrentLine, 2);
    EXPECT_EQ(h.st.LoopCounters[2], 0) << "a loop that cannot jump does not count";
    EXPECT_EQ(h.Traffic(), c.traffic);
    EXPECT_EQ(h.console.RowText(16).substr(0, 9), "LINE:  2 ");
  }
  // The last row of a full table goes on to 1001, past the end.
  HostStation h;
  h.st.ProgramTable[1000] = ProgramLine{"UNIT", "", "", "", ""};
  h.st.ProgramTable[1] = ProgramLine{"GOTO", "1000", "", "", ""};
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.st.CurrentLine, 1001);
}

TEST(HostRun, FractionalJumpTargetsGoToTheNearestLine) {
  struct Case {
    const char* target;
    float line;  // where the GOTO on line 4 goes
  };
  for (const Case& c : {Case{"2.6", 3}, Case{"2.4", 2}, Case{"0.6", 1}, Case{"3.5", 4}}) {
    SCOPED_TRACE(c.target);
    HostStation h;
    h.Program({{"UNIT"}, {"UNIT"}, {"UNIT"}, {"GOTO", c.target}});
    h.st.CurrentLine = 4;
    EXPECT_EQ(ExecuteLine(h.st).end, LineEnd::kDone);
    EXPECT_EQ(h.st.CurrentLine, c.line);
  }
  HostStation h;
  h.Program({{"GOTO", "3.4"}, {"ACCL", "20"}, {"ACCL", "30"}});
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.Traffic(), "A:A A:30");
  EXPECT_EQ(h.st.CurrentLine, 4);
}

TEST(HostRun, AnUnknownMnemonicHoldsTheRunUntilAStopKey) {
  HostStation h;
  h.Program({{"ACCL", "20"}, {"decl", "5"}, {"DECL", "30"}});
  // No stop key: the run idles on line 2 until the script runs out.
  EXPECT_TRUE(testing::RunUntilIdle([&] { HostRun(h.st); }));
  EXPECT_EQ(h.st.CurrentLine, 2);
  EXPECT_EQ(h.Traffic(), "A:A A:20");

  HostStation g;
  g.Program({{"ACCL", "20"}, {"decl", "5"}, {"DECL", "30"}});
  g.console.Keys({"x", "y", "z", key::F(8)});
  Next next = Next::Stay;
  EXPECT_FALSE(testing::RunUntilIdle([&] { next = HostRun(g.st); }));
  EXPECT_EQ(next, Next::MainMode);
  EXPECT_EQ(g.console.Reads(), 4);
  EXPECT_EQ(g.Traffic(), "A:A A:20") << "DECL is never reached";
  EXPECT_EQ(g.st.CurrentLine, 1);
}

TEST(HostRun, EachStopKeyEndsTheRunAtTheStartOfAPass) {
  for (const std::string& stop : {key::kEscape, key::F(8), std::string(".")}) {
    SCOPED_TRACE(stop == "." ? "." : stop == key::kEscape ? "Escape" : "F8");
    HostStation h;
    h.Program({{"ACCL", "20"}, {"DECL", "30"}, {"NUM", "5"}, {"GOTO", "1"}});
    h.st.CurrentLine = 3;
    h.console.Keys({"x", stop});
    EXPECT_EQ(HostRun(h.st), Next::MainMode);
    EXPECT_EQ(h.st.CurrentLine, 1);
    EXPECT_EQ(h.Traffic(), "A:A A:20 A:D A:30 A:N A:5 A:0") << "one pass, then the stop";
    // The whole screen is redrawn: the title, the list from line 1, the main keys.
    EXPECT_EQ(h.console.RowText(1).substr(12, 20), "BRENTLOWE MACHINES -");
    EXPECT_EQ(h.console.RowText(16).substr(0, 9), "LINE:  1 ");
    EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ");
  }
}

TEST(HostRun, LoopWithThreeTimesRunsItsBodyFourTimes) {
  HostStation h;
  h.Program({{"NUM", "7"}, {"LOOP", "1", "3"}});
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(Received(h, 1), (std::vector<std::string>(4, "N 7")));
  EXPECT_EQ(h.st.LoopCounters[2], 0);
  EXPECT_EQ(h.st.CurrentLine, 3);
}

TEST(HostRun, AStoppedLoopKeepsItsCounterAndTheNextRunGoesOnFromIt) {
  HostStation h;
  h.Program({{"NUM", "7"}, {"LOOP", "1", "3"}});
  h.console.Keys({"x", "x", key::F(8)});  // two passes: NUM, then LOOP and NUM
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(Received(h, 1).size(), 2u);
  EXPECT_EQ(h.st.LoopCounters[2], 3);

  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(Received(h, 1).size(), 5u) << "the body runs three times, not four";
  EXPECT_EQ(h.st.LoopCounters[2], 0);
}

TEST(HostRun, LoopCountsOutsideTheCounter) {
  struct Case {
    const char* times;
    int body_runs;    // in one whole run
    int16_t counter;  // right after the first pass over the LOOP line
  };
  const Case cases[] = {
      {"1", 2, 1},          // the smallest count: back once
      {"0", 1, 0},          // no repeat: straight through
      {"-5", 1, 0},         // no repeat either
      {"0.4", 1, 0},        // rounds to 0
      {"2.6", 4, 3},        // rounds to 3
      {"1E9", 0, 32767},    // as many as the counter holds
      {"40000", 0, 32767},  // as many as the counter holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.times);
    HostStation h;
    h.Program({{"UNIT"}, {"LOOP", "1", c.times}});
    h.st.CurrentLine = 2;
    ExecuteLine(h.st);
    EXPECT_EQ(h.st.LoopCounters[2], c.counter);
    EXPECT_EQ(h.st.CurrentLine, c.counter == 0 ? 3 : 1);
    if (c.body_runs == 0) continue;  // tens of thousands of passes: not run whole
    HostStation whole;
    whole.Program({{"NUM", "7"}, {"LOOP", "1", c.times}});
    EXPECT_EQ(HostRun(whole.st), Next::MainMode);
    EXPECT_EQ(Received(whole, 1).size(), static_cast<size_t>(c.body_runs));
    EXPECT_EQ(whole.st.LoopCounters[2], 0);
  }
  // A left-over counter of a full count runs down without overflow.
  HostStation h;
  h.Program({{"UNIT"}, {"LOOP", "1", "40000"}});
  h.st.LoopCounters[2] = 2;
  h.st.CurrentLine = 2;
  ExecuteLine(h.st);
  EXPECT_EQ(h.st.LoopCounters[2], 1);
  h.st.CurrentLine = 2;
  ExecuteLine(h.st);
  EXPECT_EQ(h.st.LoopCounters[2], 0);
  EXPECT_EQ(h.st.CurrentLine, 3);
}

TEST(MatchInputs, FirstCharacterIsInputSixAndTheFirstMismatchEndsTheTest) {
  struct Case {
    const char* pattern;
    bool match;
    int reads;
  };
  // Inputs 6 and 1 on, the others off.
  const Case cases[] = {
      {"XXXXXX", true, 0},  {"100001", true, 6},  {"1XXXX1", true, 2},  {"0XXXXX", false, 1},
      {"X1XXXX", false, 1}, {"XXXXX0", false, 1}, {"1000X0", false, 5}, {"", true, 6},
      {"1", true, 6},       {"1xxxx1", true, 6},  {"XXXX", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    HostStation h;
    h.card.SetInput(6, true);
    h.card.SetInput(1, true);
    EXPECT_EQ(MatchInputs(h.st, c.pattern), c.match);
    EXPECT_EQ(h.inputs.reads, c.reads);
  }
}

TEST(HostRun, UntlOnItsOwnLineWaitsForTheInputs) {
  HostStation h;
  h.Program({{"UNTL", "1XXXXX", "1"}, {"OUT", "111111"}});
  h.inputs.on_input_read = [&](int reads) {
    if (reads == 50) h.card.SetInput(6, true);
  };
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.inputs.reads, 50);
  EXPECT_EQ(h.card.Outputs(), 0x3F);
  EXPECT_EQ(h.st.CurrentLine, 3);
  EXPECT_GE(h.console.TimedIdles(), 48) << "a run that only waits for its inputs naps";
}

TEST(HostRun, F8StopsAnUntlThatNeverMatches) {
  HostStation h;
  h.Program({{"UNTL", "1XXXXX", "1"}, {"OUT", "111111"}});
  h.console.Keys({"a", "x", "c", key::F(8)});  // keys other than B: B holds the run
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.inputs.reads, 3);
  EXPECT_EQ(h.card.Outputs(), 0);
  EXPECT_EQ(h.st.CurrentLine, 1);
}

// A sensor pulse on input 6, `width` seconds long from `at` seconds after the start.
struct Pulse {
  double at;
  double width;
  double every = 0;  // seconds from one pulse to the next; 0 for one pulse
  bool On(double t) const {
    if (t < at) return false;
    const double since = every > 0 ? std::fmod(t - at, every) : t - at;
    return since < width;
  }
};

// Runs `program` on a station whose console sleeps on the clock, each sleep `late`
// seconds longer than asked, with input 6 on during the pulse; the run ends when the
// program has seen it. `reads` gets the time of every read of the inputs.
void RunWithPulse(HostStation& h, const std::vector<Line>& program, Pulse pulse,
                  std::vector<double>* reads = nullptr, double late = 0) {
  h.SleepOnTheClock();
  h.Program(program);
  const double start = h.clock.Peek();
  h.inputs.on_input_read = [&h, start, pulse, reads](int) {
    const double t = h.clock.Peek() - start;
    if (reads) reads->push_back(t);
    h.card.SetInput(6, pulse.On(t));
  };
  // A pulse never seen would hold the run: a stop key a second after it ends the test.
  h.console.on_idle_for = [&h, start, pulse, late, sleep = h.console.on_idle_for](double seconds) {
    sleep(seconds);
    if (seconds > 1e-6) h.clock.Advance(late);
    if (h.clock.Peek() - start > pulse.at + 1 && h.console.Pending() == 0) h.console.Key(key::F(8));
  };
  HostRun(h.st);
}

// Short pulses come at any time while a run waits on its inputs; none is missed.
TEST(HostRun, InputPulsesOfTwoMillisecondsOrMoreAreAlwaysSeen) {
  const std::vector<Line> until = {{"UNTL", "1XXXXX", "1"}, {"OUT", "111111"}};
  const std::vector<Line> polling = {{"INPT", "1XXXXX", "3"}, {"GOTO", "1"}, {"OUT", "111111"}};
  for (const auto& [name, program] : {std::pair{"UNTL", until}, std::pair{"INPT/GOTO", polling}}) {
    for (const double width : {0.002, 0.005, 0.010}) {
      for (const double at : {0.3, 1.0, 5.0}) {
        SCOPED_TRACE(std::string(name) + ": " + std::to_string(width) + " s at " +
                     std::to_string(at) + " s");
        HostStation h;
        // Off the read grid: the pulse starts just after a read.
        RunWithPulse(h, program, {at + 0.00013, width});
        EXPECT_EQ(h.card.Outputs(), 0x3F) << "the pulse was seen";
        EXPECT_EQ(h.st.CurrentLine, static_cast<float>(program.size() + 1));
      }
    }
  }
}

// Reads come at least once a millisecond, on a grid: a console that wakes late does not
// push the later reads back.
TEST(HostRun, AnInputWaitReadsOnAMillisecondGrid) {
  for (const double late : {0.0, 0.0002}) {
    SCOPED_TRACE(late);
    HostStation h;
    std::vector<double> reads;
    RunWithPulse(h, {{"UNTL", "1XXXXX", "1"}, {"OUT", "111111"}}, {1.0, 0.002}, &reads, late);
    ASSERT_GT(reads.size(), 900u);
    double longest = 0;
    for (size_t i = 1; i < reads.size(); ++i) longest = std::max(longest, reads[i] - reads[i - 1]);
    EXPECT_LE(longest, 0.001 + late + 1e-6);
    // The reads of the first second: one a millisecond, however late each wake-up.
    const long first_second =
        std::count_if(reads.begin(), reads.end(), [](double t) { return t < 1.0; });
    EXPECT_NEAR(first_second, 1000, 2);
  }
  // Waiting for the pulse, then for its end, then starting over through a line that
  // only jumps: one sleep a round, so the reads keep their millisecond.
  HostStation h;
  std::vector<double> reads;
  RunWithPulse(h, {{"UNTL", "1XXXXX", "1"}, {"UNTL", "0XXXXX", "2"}, {"GOTO", "1"}},
               {0.1, 0.0031, 0.0257}, &reads);
  ASSERT_GT(reads.size(), 1000u);
  double longest = 0;
  for (size_t i = 1; i < reads.size(); ++i) longest = std::max(longest, reads[i] - reads[i - 1]);
  EXPECT_LE(longest, 0.001 + 1e-6);
}

// A WAIT sleeps to its end and no longer: a WAIT 0.01 / GOTO 1 loop goes round a
// hundred times a second.
TEST(Wait, ALoopOfAWaitAndAGotoRepeatsAtTheWaitsLength) {
  HostStation h;
  h.SleepOnTheClock();
  h.Program({{"OUT", "111111"}, {"WAIT", "0.01"}, {"GOTO", "1"}});
  const double start = h.clock.Peek();
  const auto sleep = h.console.on_idle_for;
  h.console.on_idle_for = [&h, sleep, start](double seconds) {
    sleep(seconds);
    if (h.clock.Peek() - start >= 1.0 && h.console.Pending() == 0) h.console.Key(key::F(8));
  };
  HostRun(h.st);
  const std::string traffic = h.Traffic();
  const long rounds = std::count(traffic.begin(), traffic.end(), ':');  // one output write each
  EXPECT_GE(rounds, 99);
  EXPECT_LE(rounds, 101);
  // Each WAIT sleeps once to its end; the clock is not watched awake.
  EXPECT_LE(h.console.TimedIdles(), rounds + 1);
}

TEST(HostRun, LinesThatDoWorkAreNeverDelayed) {
  // A polling loop of two lines naps; one that sends commands does not.
  HostStation polling;
  polling.Program({{"INPT", "1XXXXX", "3"}, {"GOTO", "1"}, {"OUT", "111111"}});
  polling.console.Keys({"a", "x", "c", "d", "e", key::F(8)});
  HostRun(polling.st);
  EXPECT_GE(polling.console.TimedIdles(), 2);

  HostStation working;
  working.Program({{"INPT", "1XXXXX", "4"}, {"ACCL", "9"}, {"GOTO", "1"}});
  working.console.Keys({"a", "x", "c", "d", "e", key::F(8)});
  HostRun(working.st);
  EXPECT_EQ(working.console.TimedIdles(), 0);
  EXPECT_GE(Received(working, 1).size(), 2u);
}

TEST(HostRun, OutSetsOnlyTheOutputsItNames) {
  HostStation h;
  h.st.OutputStates = {0, 1, 1, 0, 1, 1};
  h.Program({{"OUT", "1XXXX0"}});
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.st.OutputStates, (std::array<float, 6>{1, 1, 1, 0, 1, 0}));
  EXPECT_EQ(h.card.Outputs(), 0b111010);
  EXPECT_EQ(h.Traffic(), "out:3a");
}

TEST(HostRun, OutputsIgnoreTheEnabledAxes) {
  HostStation h;
  h.Enable(false, false);
  h.Program({{"OUT", "X0X1Z"}});  // a short pattern from a file: the rest is kept
  h.st.OutputStates = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.st.OutputStates, (std::array<float, 6>{1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(h.card.Outputs(), 0b101111);
}

TEST(AxisCheck, AxisBOnACardWithoutBShowsTheMessageAndEndsOnTheAxisLine) {
  struct Case {
    const char* axes;
    float enabled_a;
    size_t detections;
  };
  for (const Case& c : {Case{"B", 0, 1}, Case{"AB", 1, 2}, Case{"ab", 1, 2}}) {
    SCOPED_TRACE(c.axes);
    HostStation h;
    h.card.SetFitted(FittedAxes::kA);
    h.Program({{"UNIT"}, {"AXIS", c.axes}, {"ACCL", "20"}});
    h.Enable(true, true);
    // One key for the pass, one for the message; "q" stays unread.
    h.console.Keys({"p", key::kEnter, "q"});
    EXPECT_EQ(HostRun(h.st), Next::MainMode);
    EXPECT_EQ(h.st.AxisA.Enabled, c.enabled_a);
    EXPECT_EQ(h.st.AxisB.Enabled, 0);
    EXPECT_EQ(h.st.CurrentLine, 2);
    // Each detection writes a test count and asks for it back: "N" and "VN".
    EXPECT_EQ(Received(h, 1).size(), 2 * c.detections) << "ACCL is never sent";
    EXPECT_EQ(h.console.Pending(), 1u) << "the message waits for one key";
    // Afterwards the whole screen is redrawn.
    EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ");
    EXPECT_EQ(h.console.RowText(16).substr(0, 9), "LINE:  2 ");
  }
}

TEST(AxisCheck, TheMessageStaysUntilAKeyIsPressed) {
  HostStation h;
  h.card.SetFitted(FittedAxes::kB);
  h.Program({{"AXIS", "BA"}});
  EXPECT_TRUE(testing::RunUntilIdle([&] { HostRun(h.st); }));
  EXPECT_EQ(Inside(h.console, 20), "Axis number 1 is not available");
  EXPECT_EQ(Inside(h.console, 21), "PRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(h.st.AxisB.Enabled, 1) << "B answered before A was asked";
  EXPECT_EQ(h.st.AxisA.Enabled, 0);
}

TEST(AxisCheck, BothAxesOnACardWithBoth) {
  HostStation h;
  h.Program({{"AXIS", "x B-a"}, {"ACCL", "20"}});
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.st.AxisA.Enabled, 1);
  EXPECT_EQ(h.st.AxisB.Enabled, 1);
  EXPECT_EQ(h.st.CurrentLine, 3);
  // Detection leaves each axis's steps to index at its test count.
  EXPECT_EQ(h.card.Axis(1).steps_to_index, kTestCountA);
  EXPECT_EQ(h.card.Axis(2).steps_to_index, kTestCountB);
  EXPECT_EQ(h.card.Axis(2).commands.back(), "A 20");
}

// A line an enabled axis does not take ends the run on that line with the axis and the
// line named; nothing after the byte not taken is sent.
TEST(HostRun, ALineAnAxisDoesNotTakeEndsTheRunThere) {
  struct Case {
    const char* what;
    FittedAxes fitted;
    bool b_enabled;
    std::vector<Line> program;
    const char* message;
    float line;
    std::string traffic;
  };
  const Case cases[] = {
      {"no axis A",
       FittedAxes::kB,
       false,
       {{"OUT", "000001"}, {"ACCL", "5"}, {"GO"}},
       "LINE 2: AXIS A DOES NOT ANSWER",
       2,
       "out:01 A:A"},
      {"no axis B, both enabled",
       FittedAxes::kA,
       true,
       {{"ACCL", "5"}, {"GO"}},
       "LINE 1: AXIS B DOES NOT ANSWER",
       1,
       "A:A A:5 B:A"},
      {"an axis busy with a long move",
       FittedAxes::kBoth,
       false,
       {{"NUM", "20000"}, {"GO"}, {"ACCL", "5"}, {"GO"}},
       "LINE 3: AXIS A DOES NOT ANSWER",
       3,
       "A:N A:32 A:N A:G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostStation h;
    h.card.SetFitted(c.fitted);
    h.Enable(true, c.b_enabled);
    h.Program(c.program);
    const double start = h.clock.Peek();
    EXPECT_TRUE(testing::RunUntilIdle([&] { HostRun(h.st); })) << "the message waits for a key";
    EXPECT_LT(h.clock.Peek() - start, 3.0);
    EXPECT_EQ(Inside(h.console, 20), c.message);
    EXPECT_EQ(Inside(h.console, 21), "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(h.st.CurrentLine, c.line);
    EXPECT_EQ(h.Traffic(), c.traffic);

    HostStation g;
    g.card.SetFitted(c.fitted);
    g.Enable(true, c.b_enabled);
    g.Program(c.program);
    g.console.Keys({"p", "p", "p", "p"});  // one a pass, then one for the message
    EXPECT_EQ(HostRun(g.st), Next::MainMode);
    EXPECT_EQ(g.st.CurrentLine, c.line) << "the run ends on the line";
    EXPECT_EQ(g.console.RowText(20).substr(1, 15), " F1 - INSERT   ") << "the screen is redrawn";
    char line_text[16];
    std::snprintf(line_text, sizeof line_text, "LINE:  %d ", static_cast<int>(c.line));
    EXPECT_EQ(g.console.RowText(16).substr(0, 9), line_text);
  }
}

TEST(HostRun, BaseAndMaxKeepTheSpeedsOfAnAxisThatDoesNotTakeThem) {
  for (const char* mnemonic : {"BASE", "MAX"}) {
    SCOPED_TRACE(mnemonic);
    HostStation h;
    h.card.SetFitted(FittedAxes::kA);
    h.Enable(true, true);
    h.Program({{mnemonic, "2000"}});
    h.console.Key("x");
    EXPECT_EQ(ExecuteLine(h.st).end, LineEnd::kNoAnswer);
    const float& a = std::string(mnemonic) == "BASE" ? h.st.AxisA.BaseSpeed : h.st.AxisA.MaxSpeed;
    const float& b = std::string(mnemonic) == "BASE" ? h.st.AxisB.BaseSpeed : h.st.AxisB.MaxSpeed;
    EXPECT_EQ(a, 2000) << "axis A took it";
    EXPECT_EQ(b, AxisSettings{}.*(std::string(mnemonic) == "BASE" ? &AxisSettings::BaseSpeed
                                                                  : &AxisSettings::MaxSpeed));
    EXPECT_EQ(h.st.CurrentLine, 1);
  }
}

TEST(SingleStep, ALineAnAxisDoesNotTakeStaysWithTheMessage) {
  HostStation h;
  h.card.SetFitted(FittedAxes::kNone);
  h.Program({{"GO"}, {"GO"}});
  h.st.WindowRow = 3;
  h.console.Keys({"x", "y"});
  EXPECT_EQ(SingleStep(h.st), Next::MainMode);
  EXPECT_EQ(h.st.CurrentLine, 1);
  EXPECT_EQ(h.st.WindowRow, 3);
  EXPECT_EQ(h.console.Pending(), 1u) << "one key for the message";
  EXPECT_EQ(h.Traffic(), "A:G");
  EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ");
}

TEST(SingleStep, GotoKeepsTheWindowRow) {
  HostStation h;
  h.Program({{"GOTO", "40"}});
  h.st.WindowRow = 1;
  EXPECT_EQ(SingleStep(h.st), Next::Stay);
  EXPECT_EQ(h.st.CurrentLine, 40);
  EXPECT_EQ(h.st.WindowRow, 1);
  EXPECT_EQ(h.console.RowText(3).substr(1, 4), " 40 ") << "the list starts at the new line";
}

TEST(SingleStep, TheWindowRowStopsAtTen) {
  HostStation h;
  h.Program({{"UNIT"}});
  h.st.WindowRow = 10;
  EXPECT_EQ(SingleStep(h.st), Next::Stay);
  EXPECT_EQ(h.st.WindowRow, 10);
}

TEST(SingleStep, PastTheEndOfTheProgramRedrawsAndGoesToMainMode) {
  HostStation h;
  h.Program({{"ACCL", "20"}});
  h.st.CurrentLine = 2;
  h.st.WindowRow = 2;
  h.console.Cls();
  EXPECT_EQ(SingleStep(h.st), Next::MainMode);
  EXPECT_EQ(h.Traffic(), "");
  EXPECT_EQ(h.st.CurrentLine, 2);
  EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ");
  EXPECT_EQ(h.console.Reads(), 0);
}

TEST(SingleStep, EscapeOrF8AfterAStepGoesToMainModeWithoutARedraw) {
  struct Case {
    std::string key;
    Next next;
  };
  for (const Case& c : {Case{key::kEscape, Next::MainMode}, Case{key::F(8), Next::MainMode},
                        Case{".", Next::Stay}, Case{"a", Next::Stay}}) {
    HostStation h;
    h.Program({{"ACCL", "20"}, {"DECL", "30"}});
    RedrawScreen(h.st);
    DrawOptionMenu(h.console);
    h.console.Key(c.key);
    EXPECT_EQ(SingleStep(h.st), c.next);
    EXPECT_EQ(h.st.CurrentLine, 2);
    EXPECT_EQ(h.Traffic(), "A:A A:20");
    // Without a redraw the list still marks line 1; the keys shown are main mode's.
    EXPECT_EQ(h.console.RowText(16).substr(0, 9),
              c.next == Next::MainMode ? "LINE:  1 " : "LINE:  2 ");
    EXPECT_EQ(h.console.RowText(20).substr(1, 15),
              c.next == Next::MainMode ? " F1 - INSERT   " : " F1-TERMINAL   ");
  }
}

TEST(SingleStep, QuitBeforeAnyHostRunStaysOnTheQuitLine) {
  HostStation h;
  h.Program({{"ACCL", "20"}, {"QUIT"}});
  ASSERT_EQ(h.st.SavedLine, 0) << "no host run yet";
  h.st.CurrentLine = 2;
  DrawOptionMenu(h.console);
  EXPECT_EQ(SingleStep(h.st), Next::MainMode);
  EXPECT_EQ(h.st.CurrentLine, 2);
  EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ");
}

TEST(SingleStep, AFailedAxisCheckEndsAsInTheHostRun) {
  HostStation h;
  h.card.SetFitted(FittedAxes::kNone);
  h.Program({{"AXIS", "A"}});
  h.console.Key("x");
  EXPECT_EQ(SingleStep(h.st), Next::MainMode);
  EXPECT_EQ(h.st.CurrentLine, 1);
  EXPECT_EQ(h.st.AxisA.Enabled, 0);
  EXPECT_EQ(h.console.Pending(), 0u);
  EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ");
}

TEST(StopKeys, EndAWaitOfSixtySeconds) {
  for (const std::string& stop : {key::kEscape, key::F(8), std::string(".")}) {
    HostStation h;
    h.Program({{"OUT", "111111"}, {"WAIT", "60"}, {"GOTO", "1"}});
    // The first key is read at the start of the pass; the others during the wait.
    h.console.Keys({"x", "y", "z", stop});
    const double start = h.clock.Peek();
    EXPECT_EQ(HostRun(h.st), Next::MainMode);
    EXPECT_LT(h.clock.Peek() - start, 1.0);
    EXPECT_EQ(h.console.Pending(), 0u);
    EXPECT_EQ(h.st.CurrentLine, 1);
    EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ");
  }
}

TEST(StopKeys, EndAnFnshOnAMoveThatNeverFinishes) {
  HostStation h;
  h.Enable(true, true);
  h.Program({{"FNSH"}, {"OUT", "111111"}});
  h.card.SetStuck(0x00);  // neither ready bit ever comes back
  h.console.Keys({"x", "y", key::F(8)});
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  EXPECT_EQ(h.console.Pending(), 0u);
  EXPECT_EQ(h.st.CurrentLine, 1);
  EXPECT_EQ(h.card.Outputs(), 0);
}

TEST(StopKeys, EndAWaitInASingleStepOnItsLine) {
  HostStation h;
  h.Program({{"WAIT", "3600"}});
  h.console.Keys({"a", key::kEscape});
  DrawOptionMenu(h.console);
  const double start = h.clock.Peek();
  EXPECT_EQ(SingleStep(h.st), Next::MainMode);
  EXPECT_LT(h.clock.Peek() - start, 1.0);
  EXPECT_EQ(h.st.CurrentLine, 1) << "the WAIT was not carried out";
  EXPECT_EQ(h.st.WindowRow, 1);
  EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ");
}

// A long sleep may end late by a thousandth of its length: a WAIT sleeps to shortly
// before its end, then the short rest to its end; a short one sleeps once.
TEST(Wait, SleepsForItsLengthOnTheClock) {
  struct Case {
    const char* seconds;
    double waited;
    int sleeps;
  };
  for (const Case& c : {Case{"0.5", 0.5, 2}, Case{"2", 2, 2}, Case{"0.01", 0.01, 1},
                        Case{"0", 0, 0}, Case{"-3", 0, 0}}) {
    SCOPED_TRACE(c.seconds);
    HostStation h;
    h.SleepOnTheClock();
    std::vector<double> sleeps;
    h.console.on_idle_for = [&h, &sleeps, sleep = h.console.on_idle_for](double seconds) {
      sleeps.push_back(seconds);
      sleep(seconds);
    };
    h.Program({{"WAIT", c.seconds}});
    const double start = h.clock.Peek();
    EXPECT_EQ(ExecuteLine(h.st).end, LineEnd::kDone);
    EXPECT_NEAR(h.clock.Peek() - start, c.waited, 1e-5);
    ASSERT_EQ(sleeps.size(), static_cast<size_t>(c.sleeps)) << "no watching the clock awake";
    if (c.sleeps > 0) {
      EXPECT_LE(sleeps.back(), 0.02 + 1e-9);
    }
    EXPECT_EQ(h.st.CurrentLine, 2);
  }
}

TEST(Wait, EndsAtItsLengthWhateverTheClockShowsAtTheStart) {
  // The station's clock is monotonic seconds: a start just before what would be
  // midnight on a wall clock does not matter.
  HostStation h;
  h.SleepOnTheClock();
  h.clock.Advance(86399.9 - h.clock.Peek());
  h.Program({{"WAIT", "0.5"}});
  ExecuteLine(h.st);
  EXPECT_NEAR(h.clock.Peek(), 86400.4, 1e-5);
}

TEST(Finish, NapsBetweenPollsUntilTheMoveEnds) {
  HostStation h;
  h.SleepOnTheClock();
  h.Enable(true, true);
  h.Program({{"NUM", "4000"}, {"GO"}, {"FNSH"}, {"OUT", "111111"}});
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  const double move = 4000 / h.card.StepRate(1);
  ASSERT_GT(move, 1.0);
  EXPECT_GE(h.clock.Peek() - 1000.0, move);
  EXPECT_LT(h.clock.Peek() - 1000.0, move + 0.1);
  EXPECT_NEAR(h.slept, move, 0.05);
  EXPECT_LT(h.naps, move / 0.001) << "naps of several milliseconds, not a spin";
  EXPECT_EQ(h.card.Axis(1).position, 4000);
  EXPECT_EQ(h.card.Axis(2).position, 4000);
  EXPECT_EQ(h.card.Outputs(), 0x3F);
}

TEST(MainLoops, F7RunsTheProgramAndF2OfTheOptionMenuStepsIt) {
  HostStation h;
  StartUp(h.st);
  h.trace.Clear();
  h.Program({{"ACCL", "20"}, {"DECL", "30"}});
  h.console.Key(key::F(7));
  EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
  EXPECT_EQ(h.Traffic(), "A:A A:20 A:D A:30");
  EXPECT_EQ(h.st.CurrentLine, 3);
  EXPECT_EQ(h.console.RowText(17).substr(0, 18), "MAIN MODE         ");

  h.trace.Clear();
  h.st.CurrentLine = 2;
  h.console.Keys({key::F(6), key::F(2)});
  EXPECT_TRUE(testing::RunUntilIdle([&] {
    if (MainModeLoop(h.st) == Next::OptionMenu) OptionMenuLoop(h.st);
  }));
  EXPECT_EQ(h.Traffic(), "A:D A:30");
  EXPECT_EQ(h.st.CurrentLine, 3);
  EXPECT_EQ(h.console.RowText(17).substr(0, 19), "OPTION MENU        ");
}

}  // namespace
}  // namespace tqr
