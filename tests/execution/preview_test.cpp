// The preview: timelines of programs run on the private card, the ways a preview ends,
// the checks of a program, and a station left exactly as it was.
#include "execution/preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "board/axis_parameters.h"
#include "board/detection.h"
#include "board/motion.h"
#include "board/tracing_port_io.h"
#include "console/keys.h"
#include "execution/host_run_support.h"
#include "execution/preview_screen.h"
#include "shell/main_loops.h"
#include "support/test_station.h"

namespace tqr {

// Findings as text in failure messages.
void PrintTo(const CheckEntry& entry, std::ostream* out) {
  *out << CheckLineText(entry);
}

namespace {

using testing::Fill;
using testing::Line;
using testing::TestStation;

// The simulated card's rate after the reset at start-up (steps per second).
double ResetRate() {
  // The speeds go through the codes and divider the card is given and back to a rate, so kMove
  // matches the rate the simulated card runs at after its reset, not simply the 1000 asked for.
  const SpeedCodes codes = SpeedsToCodes(400, 1000);
  return CodeToRate(codes.max_code, codes.divider);
}

// A point axis A's timeline must pass through: PositionAt at time must lie within the test's
// tolerance of position.
struct Sample {
  double time;      // seconds
  double position;  // axis A, steps
};

// One expected entry of the result's outputs list, matched by time within kSlack and by the output
// bits exactly.
struct Switch {
  double time;
  int outputs;
};

// One program run by PreviewProgram with both axes fitted and the given inputs; the checks of
// end_line and run_time are skipped for negative values, and switches is skipped for a run cut at
// the horizon.
struct TimelineCase {
  std::string name;
  std::vector<Line> program;
  // Input bits the card model reports to the run; 0x01 is what lets UNTL 000001 match.
  uint8_t inputs;
  PreviewEnd end;
  int end_line;     // -1: not compared
  double run_time;  // seconds; negative: not compared
  std::vector<Sample> samples;
  int moves;  // of axis A
  // Axis A's final count as end_position reports it, compared exactly.
  long end_position;
  std::vector<Switch> switches;  // every change of the outputs
};

// Seconds of one 400-step move at the reset rate.
const double kMove = 400 / ResetRate();
// A run reads the clock and polls; its times are right to a few milliseconds.
constexpr double kSlack = 0.03;

// Times are counted in kMove: one 400-step GO takes kMove, three looped GOs 3 * kMove, and a
// sample at kMove / 2 must read 200, so positions grow evenly through a move. A GO with no FNSH
// ends the program at time 0 while its samples, taken after the end, still show it moving. In the
// SETZ case the run is kMove + 1, and the sample half a second after the move already reads 0.
const TimelineCase kTimelines[] = {
    {"a move at the card's rate",
     {{"GO"}, {"FNSH"}},
     0,
     PreviewEnd::kEnd,
     0,
     kMove,
     {{0, 0}, {kMove / 2, 200}, {kMove, 400}, {10, 400}},
     1,
     400,
     {}},
    {"a move that goes on after the end",
     {{"GO"}},
     0,
     PreviewEnd::kEnd,
     0,
     0,
     {{kMove / 4, 100}, {kMove, 400}},
     1,
     400,
     {}},
    {"minus, then home",
     {{"DIR-"}, {"GO"}, {"FNSH"}, {"HOME", "0"}, {"FNSH"}},
     0,
     PreviewEnd::kEnd,
     0,
     2 * kMove,
     {{kMove, -400}, {1.5 * kMove, -200}, {2 * kMove, 0}},
     2,
     0,
     {}},
    {"a loop of three moves",
     {{"GO"}, {"FNSH"}, {"LOOP", "1", "2"}},
     0,
     PreviewEnd::kEnd,
     0,
     3 * kMove,
     {{kMove, 400}, {1.5 * kMove, 600}, {3 * kMove, 1200}},
     3,
     1200,
     {}},
    {"outputs and waits",
     {{"OUT", "100000"}, {"WAIT", "0.5"}, {"OUT", "000000"}, {"WAIT", "0.5"}, {"OUT", "000001"}},
     0,
     PreviewEnd::kEnd,
     0,
     1.0,
     {{1, 0}},
     0,
     0,
     {{0, 0x20}, {0.5, 0}, {1.0, 1}}},
    {"QUIT ends it",
     {{"GO"}, {"FNSH"}, {"QUIT"}, {"GO"}},
     0,
     PreviewEnd::kQuit,
     0,
     kMove,
     {{kMove, 400}},
     1,
     400,
     {}},
    {"an endless GOTO loop",
     {{"OUT", "1"}, {"WAIT", "1"}, {"OUT", "0"}, {"WAIT", "1"}, {"GOTO", "1"}},
     0,
     PreviewEnd::kHorizon,
     -1,
     kPreviewHorizon,
     {},
     0,
     0,
     {}},
    {"a GOTO on itself",
     {{"GOTO", "1"}},
     0,
     PreviewEnd::kHorizon,
     1,
     kPreviewHorizon,
     {},
     0,
     0,
     {}},
    {"UNTL that never matches",
     {{"GO"}, {"UNTL", "000001", "2"}, {"GO"}},
     0,
     PreviewEnd::kUntilHolds,
     2,
     0,
     {{kMove, 400}},
     1,
     400,
     {}},
    {"UNTL that matches",
     {{"GO"}, {"FNSH"}, {"UNTL", "000001", "3"}, {"GO"}, {"FNSH"}},
     0x01,
     PreviewEnd::kEnd,
     0,
     2 * kMove,
     {{2 * kMove, 800}},
     2,
     800,
     {}},
    {"a line no executor knows",
     {{"GO"}, {"acc", "5"}},
     0,
     PreviewEnd::kUnknownLine,
     2,
     0,
     {},
     1,
     400,
     {}},
    {"a loop where no time passes",
     {{"ACCL", "5"}, {"GOTO", "1"}},
     0,
     PreviewEnd::kNoTime,
     0,
     -1,
     {},
     0,
     0,
     {}},
    {"a jump to no line", {{"GOTO", "1500"}}, 0, PreviewEnd::kNoSuchLine, 1, 0, {}, 0, 0, {}},
    {"set to zero",
     {{"GO"}, {"FNSH"}, {"SETZ"}, {"WAIT", "1"}},
     0,
     PreviewEnd::kEnd,
     0,
     kMove + 1,
     {{kMove + 0.5, 0}},
     1,
     0,
     {}},
};

TEST(Preview, TimelinesOfPrograms) {
  for (const TimelineCase& c : kTimelines) {
    SCOPED_TRACE(c.name);
    TestStation t;
    Fill(t.st.ProgramTable, c.program);
    // Both axes are fitted, so no case can end on a missing axis; only the inputs differ between
    // cases.
    const PreviewResult r = PreviewProgram(t.st, {FittedAxes::kBoth, c.inputs});
    // EndText in the message shows how the run ended when the kind differs.
    EXPECT_EQ(r.end, c.end) << EndText(r);
    if (c.end_line >= 0) {
      EXPECT_EQ(r.end_line, c.end_line) << EndText(r);
    }
    if (c.run_time >= 0) {
      EXPECT_NEAR(r.run_time, c.run_time, kSlack);
    }
    for (const Sample& sample : c.samples) {
      // The tolerance is kSlack turned into steps at the move's rate: 400 * 0.03 / kMove, the
      // distance the axis covers in 30 ms.
      EXPECT_NEAR(PositionAt(r.axes[0], sample.time), sample.position, 400 * kSlack / kMove)
          << "at " << sample.time;
    }
    EXPECT_EQ(r.move_count[0], c.moves);
    EXPECT_EQ(r.end_position[0], c.end_position);
    EXPECT_EQ(r.move_count[1], 0);  // axis B is not enabled
    // A run cut at the horizon has hundreds of switches, so its outputs are checked in the
    // endless-loop test instead.
    if (c.end == PreviewEnd::kHorizon) continue;
    // ASSERT ends this case before the loop could index past the shorter list.
    ASSERT_EQ(r.outputs.size(), c.switches.size());
    for (size_t i = 0; i < c.switches.size(); ++i) {
      EXPECT_NEAR(r.outputs[i].time, c.switches[i].time, kSlack);
      EXPECT_EQ(r.outputs[i].outputs, c.switches[i].outputs);
    }
  }
}

TEST(Preview, EndlessLoopIsCutAtTheHorizonWithEverySwitch) {
  TestStation t;
  Fill(t.st.ProgramTable,
       {{"OUT", "1"}, {"WAIT", "1"}, {"OUT", "0"}, {"WAIT", "1"}, {"GOTO", "1"}});
  // One second on and one second off, repeated until kPreviewHorizon stops it.
  const PreviewResult r = PreviewProgram(t.st, {});
  EXPECT_EQ(r.end, PreviewEnd::kHorizon);
  EXPECT_DOUBLE_EQ(r.span, kPreviewHorizon);
  // On at 0, 2, 4 ... and off at 1, 3, 5 ... seconds: about one switch a second.
  ASSERT_GE(r.outputs.size(), 590u);
  EXPECT_LE(r.outputs.size(), 601u);
  // Entry 100 has an even index, so it is an "on" switch at about 100 s; OUT 1 sets bit 0x20, the
  // leftmost output.
  EXPECT_NEAR(r.outputs[100].time, 100, 0.5);
  EXPECT_EQ(r.outputs[100].outputs, 0x20);
}

TEST(Preview, MovesAreMarkedWithTheirLines) {
  TestStation t;
  t.st.AxisB.Enabled = 1;
  Fill(t.st.ProgramTable, {{"ACCL", "5"}, {"GO"}, {"FNSH"}, {"AXIS", "B"}, {"GO"}, {"FNSH"}});
  const PreviewResult r = PreviewProgram(t.st, {});
  ASSERT_EQ(r.moves.size(), 3u);
  EXPECT_EQ(r.moves[0].line, 2);
  EXPECT_EQ(r.moves[0].axis, 1);
  EXPECT_EQ(r.moves[1].line, 2);
  EXPECT_EQ(r.moves[1].axis, 2);
  EXPECT_EQ(r.moves[2].line, 5);
  EXPECT_EQ(r.moves[2].axis, 2);
  EXPECT_NEAR(r.moves[2].time, kMove, kSlack);
  // The axis check leaves the detection's test counts as the steps to index.
  EXPECT_EQ(r.end_position[0], 400);
  // B's first move adds its 400 steps to the count the detection left, and its second move is
  // shown in the time check above.
  EXPECT_EQ(r.end_position[1], 400 + kTestCountB);
}

TEST(Preview, AxisLineOnACardWithoutThatAxis) {
  TestStation t;
  Fill(t.st.ProgramTable, {{"GO"}, {"AXIS", "AB"}, {"GO"}});
  const PreviewResult r = PreviewProgram(t.st, {FittedAxes::kA, 0});
  EXPECT_EQ(r.end, PreviewEnd::kAxisMissing);
  EXPECT_EQ(r.end_line, 2);
  EXPECT_TRUE(r.axes[1].empty());
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_EQ(r.checks[0], (CheckEntry{2, "AXIS B NOT ON THE CARD", CheckTarget::kPc}));
}

// A program and the exact, ordered list of findings expected from it; entries given without a
// target take CheckEntry's default, which the screen tests print as BOTH.
struct CheckCase {
  std::string name;
  std::vector<Line> program;
  std::vector<CheckEntry> entries;
};

TEST(Preview, ChecksOfPrograms) {
  using enum CheckTarget;
  // A target equal to the last line passes, while one beyond it is past the end; one outside 1 to
  // 1000 gets the range text instead. One line can produce several findings, in the order listed.
  // AXIS a names only A, but AXIS xb names B, which this card lacks.
  const CheckCase cases[] = {
      {"clean", {{"ACCL", "5"}, {"GO"}, {"LOOP", "1", "3"}, {"GOTO", "5"}, {"QUIT"}}, {}},
      {"jump past the end", {{"GO"}, {"GOTO", "3"}}, {{2, "GOTO TO 3, PAST THE END"}}},
      {"jumps to the last line are not past the end",
       {{"GOTO", "3"}, {"UNTL", "000001", "3"}, {"LOOP", "3", "2"}},
       {{2, "UNTL 000001 IS NOT CARRIED BY A DOWNLOAD", kCard}}},
      {"jump outside the table",
       {{"GOTO", "1200"}, {"INPT", "1", "0"}},
       {{1, "GOTO TO 1200, NOT 1 TO 1000"},
        {2, "INPT TO 0, NOT 1 TO 1000"},
        {2, "INPT 1 IS NOT CARRIED BY A DOWNLOAD", kCard}}},
      {"UNTL and LOOP targets",
       {{"UNTL", "1", "4"}, {"LOOP", "9", "2"}},
       {{1, "UNTL TO 4, PAST THE END"},
        {1, "UNTL 1 IS NOT CARRIED BY A DOWNLOAD", kCard},
        {2, "LOOP TO 9, PAST THE END"}}},
      {"loop counts",
       {{"GO"}, {"LOOP", "1", "0"}, {"LOOP", "1", "40000"}, {"LOOP", "1", "255"}},
       {{2, "LOOP COUNT 0, NOT 1 TO 32767"}, {3, "LOOP COUNT 40000, NOT 1 TO 32767"}}},
      {"unknown mnemonics",
       {{"acc", "5"}, {"GO"}, {"JUMP"}},
       {{1, "UNKNOWN COMMAND acc", kPc}, {3, "UNKNOWN COMMAND JUMP", kPc}}},
      {"a long wait",
       {{"WAIT", "600"}, {"WAIT", "601"}},
       {{1, "WAIT 600 IS NOT CARRIED BY A DOWNLOAD", kCard},
        {2, "WAIT 601 S, OVER 10 MINUTES", kPc},
        {2, "WAIT 601 IS NOT CARRIED BY A DOWNLOAD", kCard}}},
      {"an absent axis", {{"AXIS", "a"}, {"AXIS", "xb"}}, {{2, "AXIS B NOT ON THE CARD", kPc}}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramTable table;
    Fill(table, c.program);
    // The card model here fits only axis A, which the absent-axis case relies on.
    EXPECT_EQ(CheckProgram(table, {FittedAxes::kA, 0}), c.entries);
  }
}

// Each new check beside a line just inside its bounds that it leaves alone.
TEST(Preview, ChecksOfOperandsAndOfWhatADownloadCarries) {
  // A line just past a bound with its finding, paired with a line at or just inside that bound
  // that must produce nothing; target stays kBoth unless the limit belongs to the card alone.
  struct OperandCase {
    Line flagged;
    const char* finding;
    Line clean;
    CheckTarget target = CheckTarget::kBoth;
  };
  // Fractions are judged as given, so ACCL 0.5 and MAX 4.5 are out. LOOP 255.5 is reported as 256
  // while 255.4 passes, so the count is rounded to the nearest whole number before the card's
  // limit of 255. POS findings show the value the download would send.
  const OperandCase cases[] = {
      {{"ACCL", "128"}, "ACCL 128, NOT 1 TO 127", {"ACCL", "127"}},
      {{"ACCL", "0.5"}, "ACCL 0.5, NOT 1 TO 127", {"ACCL", "1"}},
      {{"DECL", "0"}, "DECL 0, NOT 1 TO 127", {"DECL", "1"}},
      {{"DECL", "200"}, "DECL 200, NOT 1 TO 127", {"DECL", "127"}},
      {{"BASE", "4"}, "BASE 4, NOT 5 TO 22900", {"BASE", "5"}},
      {{"BASE", "22901"}, "BASE 22901, NOT 5 TO 22900", {"BASE", "22900"}},
      {{"MAX", "4.5"}, "MAX 4.5, NOT 5 TO 24444", {"MAX", "5"}},
      {{"MAX", "24445"}, "MAX 24445, NOT 5 TO 24444", {"MAX", "24444"}},
      {{"NUM", "0"}, "NUM 0, NOT 1 TO 65535", {"NUM", "1"}},
      {{"NUM", "65536"}, "NUM 65536, NOT 1 TO 65535", {"NUM", "65535"}},
      {{"HOME", "2"}, "HOME 2, NOT 0 OR 1", {"HOME", "1"}},
      {{"HOME", "0.5"}, "HOME 0.5, NOT 0 OR 1", {"HOME", "0"}},
      {{"LOOP", "1", "256"}, "LOOP COUNT 256, LIMIT 255", {"LOOP", "1", "255"}, CheckTarget::kCard},
      {{"LOOP", "1", "255.5"},
       "LOOP COUNT 256, LIMIT 255",
       {"LOOP", "1", "255.4"},
       CheckTarget::kCard},
      {{"POS", "-3"}, "POS -3 SENT AS 253", {"POS", "0"}, CheckTarget::kCard},
      {{"POS", "70000"}, "POS 70000 SENT AS 4464", {"POS", "65535"}, CheckTarget::kCard},
  };
  for (const OperandCase& c : cases) {
    // The trace names the flagged line in any failure message.
    SCOPED_TRACE(c.flagged.mnemonic + " " + c.flagged.param1 + " " + c.flagged.param2);
    ProgramTable flagged;
    Fill(flagged, {c.flagged});
    EXPECT_EQ(CheckProgram(flagged, {}), (std::vector<CheckEntry>{{1, c.finding, c.target}}));
    ProgramTable clean;
    Fill(clean, {c.clean});
    // The streamed param1 identifies the clean line if it is wrongly flagged.
    EXPECT_EQ(CheckProgram(clean, {}), std::vector<CheckEntry>{}) << c.clean.param1;
  }
}

// The programs of a new user: lines the card halts at are the card's findings; a
// command to an axis still moving is the PC's.
TEST(Preview, FindingsSayWhomTheyConcern) {
  using enum CheckTarget;
  // A WAIT of 5 s lets a 500-step move finish, so no FNSH is needed, but GOTO 2 comes back to the
  // GO while the 4000-step move still runs. Card-only findings still appear for programs meant for
  // the PC.
  const CheckCase cases[] = {
      {"a card program with an OUT and a WAIT",
       {{"NUM", "500"}, {"GO"}, {"OUT", "000101"}, {"WAIT", "2"}, {"GO"}, {"QUIT"}},
       {{3, "OUT 000101 IS NOT CARRIED BY A DOWNLOAD", kCard},
        {4, "WAIT 2 IS NOT CARRIED BY A DOWNLOAD", kCard}}},
      {"a PC program",
       {{"UNTL", "XXXXX1", "1"},
        {"OUT", "100000"},
        {"NUM", "400"},
        {"GO"},
        {"FNSH"},
        {"OUT", "000000"},
        {"GOTO", "1"}},
       {{1, "UNTL XXXXX1 IS NOT CARRIED BY A DOWNLOAD", kCard},
        {2, "OUT 100000 IS NOT CARRIED BY A DOWNLOAD", kCard},
        {6, "OUT 000000 IS NOT CARRIED BY A DOWNLOAD", kCard}}},
      {"FNSH missing",
       {{"NUM", "4000"}, {"GO"}, {"NUM", "500"}, {"GO"}},
       {{3, "AXIS A STILL MOVING (FNSH BEFORE IT?)", kPc}}},
      {"FNSH there", {{"NUM", "4000"}, {"GO"}, {"FNSH"}, {"NUM", "500"}, {"GO"}}, {}},
      {"the move long over",
       {{"NUM", "500"}, {"GO"}, {"WAIT", "5"}, {"NUM", "500"}, {"GO"}},
       {{3, "WAIT 5 IS NOT CARRIED BY A DOWNLOAD", kCard}}},
      {"a loop back to the GO",
       {{"NUM", "4000"}, {"GO"}, {"GOTO", "2"}},
       {{2, "AXIS A STILL MOVING (FNSH BEFORE IT?)", kPc}}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestStation t;
    Fill(t.st.ProgramTable, c.program);
    // The still-moving findings need a real run, since whether an axis still moves at the next GO
    // depends on the time that has passed.
    EXPECT_EQ(PreviewProgram(t.st, {}).checks, c.entries);
  }
  // CheckLineText puts the target, then the line, then the finding text.
  EXPECT_EQ(CheckLineText({3, "OUT 000101 IS NOT CARRIED BY A DOWNLOAD", kCard}),
            "CARD: LINE 3: OUT 000101 IS NOT CARRIED BY A DOWNLOAD");
  EXPECT_EQ(CheckLineText({3, "AXIS A STILL MOVING (FNSH BEFORE IT?)", kPc}),
            "PC: LINE 3: AXIS A STILL MOVING (FNSH BEFORE IT?)");
  EXPECT_EQ(CheckLineText({2, "GOTO TO 9, PAST THE END", kBoth}),
            "BOTH: LINE 2: GOTO TO 9, PAST THE END");
}

// With travel limits (axis A -100 to 500) every GO and POS whose move would pass one is
// found, for both targets, from the position the station holds; the run goes on past
// each to find the next.
TEST(Preview, MovesPastTheTravelLimitsAreFound) {
  using enum CheckTarget;
  // position sets both the station's count and the card's count for axis A, and known sets whether
  // each is known.
  struct LimitCase {
    std::string name;
    std::vector<Line> program;
    float position;  // axis A's position in the station
    bool known;
    std::vector<CheckEntry> entries;
  };
  const LimitCase cases[] = {
      {"within", {{"NUM", "500"}, {"GO"}, {"FNSH"}}, 0, true, {}},
      {"every GO past",
       {{"NUM", "400"}, {"GO"}, {"FNSH"}, {"GO"}, {"FNSH"}, {"GO"}},
       0,
       true,
       {{4, "AXIS A: 800 PAST LIMIT 500", kBoth, true},
        {6, "AXIS A: 1200 PAST LIMIT 500", kBoth, true}}},
      {"DIR- past the lower limit",
       {{"NUM", "150"}, {"DIR-"}, {"GO"}},
       0,
       true,
       {{3, "AXIS A: -150 PAST LIMIT -100", kBoth, true}}},
      {"POS past, and its GO",
       {{"SETZ"}, {"POS", "600"}, {"GO"}, {"FNSH"}},
       0,
       true,
       {{2, "AXIS A: 600 PAST LIMIT 500", kBoth, true},
        {3, "AXIS A: 600 PAST LIMIT 500", kBoth, true}}},
      {"from where the station stands",
       {{"NUM", "100"}, {"GO"}},
       450,
       true,
       {{2, "AXIS A: 550 PAST LIMIT 500", kBoth, true}}},
      {"position unknown",
       {{"GO"}, {"FNSH"}},
       0,
       false,
       {{1, "AXIS A: POSITION UNKNOWN", kBoth, true}}},
      {"position unknown, SETZ first", {{"SETZ"}, {"GO"}, {"FNSH"}}, 0, false, {}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestStation t;
    t.st.Settings.Axes[0].MinPosition = -100;
    t.st.Settings.Axes[0].MaxPosition = 500;
    t.st.TerminalPosition[0] = c.position;
    t.st.Tracks[0].CardPosition = c.position;
    t.st.Tracks[0].Known = c.known;
    t.st.Tracks[0].CardKnown = c.known;
    Fill(t.st.ProgramTable, c.program);
    EXPECT_EQ(PreviewProgram(t.st, {}).checks, c.entries);
    // The run works on its own count; the station's count must stay as it was set.
    EXPECT_EQ(t.st.TerminalPosition[0], c.position) << "the station's count is its own";
  }
  // The fourth field, true, does not appear in the printed text.
  EXPECT_EQ(CheckLineText({4, "AXIS A: 800 PAST LIMIT 500", kBoth, true}),
            "BOTH: LINE 4: AXIS A: 800 PAST LIMIT 500");
}

TEST(Preview, ProgramLargerThanTheCardNamesTheFirstLineBeyond) {
  ProgramTable table;
  for (int n = 1; n <= 45; ++n) table[n] = {"BASE", "1000", "", "", ""};  // 6 bytes each
  table[44] = {"GOTO", "50", "", "", ""};
  const std::vector<CheckEntry> checks = CheckProgram(table, {});
  const std::vector<CheckEntry> expected = {{43, "PROGRAM 267 BYTES, CARD 256", CheckTarget::kCard},
                                            {44, "GOTO TO 50, PAST THE END"}};
  EXPECT_EQ(checks, expected);
  table[44] = {"BASE", "1000", "", "", ""};
  table[43] = {};  // 42 lines, 252 bytes
  EXPECT_TRUE(CheckProgram(table, {}).empty());
  // Exactly the card's 256 bytes: 42 BASE lines, a GOTO and a GO.
  ProgramTable full;
  for (int n = 1; n <= 42; ++n) full[n] = {"BASE", "1000", "", "", ""};
  full[43] = {"GOTO", "44", "", "", ""};
  full[44] = {"GO", "", "", "", ""};
  EXPECT_TRUE(CheckProgram(full, {}).empty());
  full[45] = {"GO", "", "", "", ""};
  EXPECT_EQ(CheckProgram(full, {}),
            (std::vector<CheckEntry>{{45, "PROGRAM 257 BYTES, CARD 256", CheckTarget::kCard}}));
}

// A SETZ drops the position at once: the line between the two positions is upright.
TEST(Preview, SetToZeroIsAStepNotASlope) {
  TestStation t;
  Fill(t.st.ProgramTable, {{"GO"}, {"FNSH"}, {"WAIT", "2"}, {"SETZ"}, {"WAIT", "2"}});
  const PreviewResult r = PreviewProgram(t.st, {});
  // 1.99 s and 2.01 s after the move bracket the SETZ that follows the 2 s WAIT.
  EXPECT_NEAR(PositionAt(r.axes[0], kMove + 1.99), 400, 0.5);
  EXPECT_NEAR(PositionAt(r.axes[0], kMove + 2.01), 0, 0.5);
  DrawPreview(t.console, r);
  // Time runs over 70 columns: the SETZ comes at about column 11 + 70 * 2.06 / 4.12.
  const double setz = kMove + 2;
  // Columns start at 11 and spread 70 across r.span; probing 0.1 s either side of the SETZ keeps
  // both probes off the column where the drop happens.
  const int before = 11 + static_cast<int>(70 * (setz - 0.1) / r.span);
  const int after = 11 + static_cast<int>(70 * (setz + 0.1) / r.span);
  // 223 is the upper-half block and 220 the lower-half block, the plot's top and bottom rows.
  EXPECT_EQ(t.console.At(2, before).ch, 223) << "at the top until the SETZ";
  EXPECT_EQ(t.console.At(5, after).ch, 220) << "at the bottom after it";
  // From just after the move ends, rows 3 and 4 must stay blank, because a slope drawn from 400
  // down to 0 would cross them.
  const int moved = 11 + static_cast<int>(70 * (kMove + 0.1) / r.span);
  for (int row = 3; row <= 4; ++row) {
    for (int col = moved; col <= 80; ++col) {
      EXPECT_EQ(t.console.At(row, col).ch, ' ') << "nothing between: row " << row << " col " << col;
    }
  }
}

// An enabled axis the card lacks does not take the run's first command to it.
TEST(Preview, AnAxisTheCardLacksEndsTheRunOnItsFirstCommand) {
  TestStation t;
  t.st.AxisB.Enabled = 1;
  Fill(t.st.ProgramTable, {{"OUT", "000001"}, {"ACCL", "5"}, {"GO"}});
  const PreviewResult r = PreviewProgram(t.st, {FittedAxes::kA, 0});
  EXPECT_EQ(r.end, PreviewEnd::kNoAnswer);
  EXPECT_EQ(r.end_line, 2);
  EXPECT_EQ(r.end_axis, 2);
  EXPECT_EQ(EndText(r), "LINE 2: AXIS B DOES NOT ANSWER");
  EXPECT_EQ(r.move_count[0], 0) << "the GO is never reached";
}

// A station on a simulated card, reset as start-up leaves it, whose every port access
// from the station is traced.
struct TracedCard {
  // The reset goes through its own BoardLink straight to the board, not through the trace, so the
  // trace records only what the station does afterwards.
  TracedCard() {
    BoardLink reset{board, clock};
    InitAxis(reset, kDefaultBaseAddress, 0);
    t.st.SimulatedCard = &board;
  }
  // Members are built in declaration order: the clock before the board that uses it, the board
  // before the trace that wraps it, and the trace before the station that reads through it.
  FakeClock clock;
  SimulatedBoard board{clock};
  TracingPortIo trace{board};
  TestStation t{&trace};
};

// Every value the station holds, for comparing it whole.
struct StationState {
  // Copies each part of the station a preview could change into plain values, so a state taken
  // before the run can be compared whole with one taken after.
  explicit StationState(const Station& st)
      : rows(st.ProgramTable.rows),
        values{st.BaseAddress, st.DetectionCode, st.AxisChoice,
               st.SavedLine,   st.CurrentLine,   st.WindowRow},
        axes{st.AxisA, st.AxisB},
        outputs(st.OutputStates),
        terminal(st.TerminalPosition),
        counters(st.LoopCounters),
        mode(st.ModeLabel),
        route(st.ErrorRoute),
        kept(st.KeptProgram) {}
  // Memberwise comparison, which needs == on ProgramLine, AxisSettings and ErrorRoute.
  bool operator==(const StationState&) const = default;

  std::array<ProgramLine, kMaxProgramLines + 1> rows;
  // The six scalar fields listed in the constructor, in that order.
  std::array<float, 6> values;
  std::array<AxisSettings, 2> axes;
  std::array<float, 6> outputs;
  std::array<float, 2> terminal;
  std::array<int16_t, kMaxProgramLines + 1> counters;
  std::string mode;
  ErrorRoute route;
  std::string kept;
};

TEST(Preview, LeavesTheStationAndItsCardAsTheyWere) {
  TracedCard traced;
  SimulatedBoard& board = traced.board;
  TracingPortIo& trace = traced.trace;
  TestStation& t = traced.t;
  // Input 2 on the board should reach the card model as bit 0x02.
  board.SetInput(2, true);
  Fill(t.st.ProgramTable, {{"BASE", "2000"},
                           {"MAX", "3000"},
                           {"OUT", "101010"},
                           {"GO"},
                           {"FNSH"},
                           {"LOOP", "4", "3"},
                           {"AXIS", "AB"},
                           {"NUM", "100"},
                           {"DIR-"},
                           {"GO"},
                           {"QUIT"}});
  t.st.CurrentLine = 5;
  t.st.SavedLine = 2;
  t.st.WindowRow = 4;
  t.st.LoopCounters[6] = 2;
  // Index 1 gives 0x10 and index 5 gives 0x01, hence first_outputs of 0x11.
  t.st.OutputStates = {0, 1, 0, 0, 0, 1};
  t.st.AxisB.MaxSpeed = 7000;
  const StationState before(t.st);
  // The board's own view is taken too, so a change that bypassed the trace would still show.
  const CardView card_before = board.View();

  const PreviewResult r = PreviewProgram(t.st, StationCard(t.st));
  EXPECT_EQ(r.end, PreviewEnd::kQuit);
  EXPECT_EQ(r.card.inputs, 0x02);
  EXPECT_EQ(r.first_outputs, 0x11);  // the station's outputs at the start
  EXPECT_EQ(r.move_count[0], 3);     // the counter stood at 2: GO twice, once more after AXIS
  EXPECT_TRUE(StationState(t.st) == before);
  // No port access at all during the run.
  EXPECT_TRUE(trace.Lines().empty());
  EXPECT_EQ(board.View(), card_before);
}

// Speeds, index count and minus direction are set on the station's card first; StationCard must
// carry them into the model the run uses.
TEST(Preview, MovesAtTheSpeedAndCountTheStationsCardHas) {
  TestStation t;
  BoardLink link = t.st.Board();
  SetSpeeds(link, t.st.BaseAddress, 1, 500, 2000);
  SetIndexCount(link, t.st.BaseAddress, 1, 1000);
  SetDirectionMinus(link, t.st.BaseAddress, 1);
  Fill(t.st.ProgramTable, {{"GO"}, {"FNSH"}});
  const PreviewResult r = PreviewProgram(t.st, StationCard(t.st));
  EXPECT_EQ(r.end_position[0], -1000);
  EXPECT_NEAR(r.run_time, 1000 / t.card.StepRate(1), kSlack);
  // 1000 steps at a top speed of 2000 steps a second take 0.5 s.
  EXPECT_NEAR(r.run_time, 0.5, kSlack);
}

// With an empty slot as the port, the model comes from DetectionCode; 99 yields axis B only, and
// no inputs are reported.
TEST(Preview, RealCardStationTakesItsAxesFromDetectionAndNoInputs) {
  testing::EmptySlot slot;
  TestStation t(&slot);
  t.st.DetectionCode = 99;
  const CardModel model = StationCard(t.st);
  EXPECT_FALSE(model.Has(1));
  EXPECT_TRUE(model.Has(2));
  EXPECT_EQ(model.inputs, 0);
}

TEST(PreviewScreen, OptionMenuF8ShowsThePictureAndAnyKeyReturns) {
  TracedCard traced;
  TracingPortIo& trace = traced.trace;
  TestStation& t = traced.t;
  Fill(t.st.ProgramTable, {{"OUT", "100000"}, {"GO"}, {"FNSH"}});
  // The queued F8 opens the preview from the option menu, which then waits for a key.
  t.console.Keys({key::F(8)});
  testing::RunUntilIdle([&] { OptionMenuLoop(t.st); });
  const Screen& s = t.console;
  EXPECT_EQ(s.RowText(1).substr(0, 31), "PROGRAM PREVIEW - NOTHING MOVES");
  EXPECT_EQ(s.RowText(21).substr(0, 31), "CARD: LINE 1: OUT 100000 IS NOT");
  EXPECT_EQ(s.RowText(25).substr(0, 14), "PRESS ANY KEY ");
  EXPECT_NE(s.RowText(19).find("A 1 MOVES TO 400"), std::string::npos) << s.RowText(19);
  EXPECT_NE(s.RowText(19).find("END OF PROGRAM"), std::string::npos);
  EXPECT_EQ(s.RowText(11).substr(10, 1), "2");  // the GO line marks the move's start
  EXPECT_EQ(s.At(12, 11).ch, 219);              // output 1 on from the start
  EXPECT_EQ(s.At(13, 11).ch, 196);              // output 2 off
  EXPECT_EQ(s.At(2, 1).bg, kBlue);
  EXPECT_TRUE(trace.Lines().empty());

  // Called directly with one key queued, ShowPreview draws the preview, takes the key and restores
  // the station screen before returning Stay.
  t.console.Key("x");
  EXPECT_EQ(ShowPreview(t.st), Next::Stay);
  std::string menu;
  for (int row = 19; row <= 24; ++row) menu += s.RowText(row);
  EXPECT_NE(menu.find("F1-TERMINAL"), std::string::npos);
  EXPECT_NE(s.RowText(1).find("TQR"), std::string::npos) << s.RowText(1);
  // Neither showing the preview nor leaving it touches the ports.
  EXPECT_TRUE(trace.Lines().empty());
}

// Eight findings fit under the picture, so the ninth needs a second page, reached with one key.
TEST(PreviewScreen, AKeyPagesOnThroughTheFindingsThenReturns) {
  TestStation t;
  // Nine DECL 0 lines, each outside 1 to 127.
  Fill(t.st.ProgramTable, std::vector<Line>(9, {"DECL", "0"}));
  t.console.Keys({key::F(8), "a"});
  testing::RunUntilIdle([&] { OptionMenuLoop(t.st); });
  const Screen& s = t.console;
  EXPECT_EQ(s.RowText(1).substr(0, 36), "PROGRAM PREVIEW - CHECKS 9 TO 9 OF 9");
  EXPECT_EQ(s.RowText(2).substr(0, 34), "BOTH: LINE 9: DECL 0, NOT 1 TO 127");

  TestStation back;
  Fill(back.st.ProgramTable, std::vector<Line>(9, {"DECL", "0"}));
  // Three keys are queued, but ShowPreview must stop after two, leaving the third unread.
  back.console.Keys({"a", "b", "c"});
  EXPECT_EQ(ShowPreview(back.st), Next::Stay);
  EXPECT_EQ(back.console.Pending(), 1u) << "two keys for the two pages";
  EXPECT_NE(back.console.RowText(1).find("TQR"), std::string::npos) << "the station's screen";
}

}  // namespace
}  // namespace tqr
