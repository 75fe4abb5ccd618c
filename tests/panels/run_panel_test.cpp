// The run panel: its text for each state of a run, drawn from plain snapshots; the
// snapshot a station gives; and how often the panel looks and asks to be drawn.
#include "panels/run_panel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "execution/host_run.h"
#include "execution/host_run_support.h"
#include "support/test_station.h"

namespace tqr {
namespace {

using testing::AppendUtf8;

using Grid = std::vector<Cell>;

// Renders a view into a fresh grid of Screen::kRows rows by kRunPanelWidth columns, stored row by
// row, so each test reads only what DrawRunPanel itself wrote.
Grid Draw(const RunView& view) {
  Grid cells(Screen::kRows * kRunPanelWidth);
  DrawRunPanel(view, cells);
  return cells;
}

// Reads one row as text, 1-based like At. Each cell's character goes through AppendUtf8 because
// the frame, the ■ marks and the · dots are not single bytes. The expected strings make a row 36
// columns: the bars in columns 2 and 34, the text in 4 to 32, and the shadow at column 35.
std::string RowText(const Grid& cells, int row) {
  std::string out;
  for (int col = 1; col <= kRunPanelWidth; ++col)
    AppendUtf8(out, cells[(row - 1) * kRunPanelWidth + col - 1].ch);
  return out;
}

// Row 1 column 1 is index 0, and row 2 column 1 is index kRunPanelWidth.
const Cell& At(const Grid& cells, int row, int col) {
  return cells[(row - 1) * kRunPanelWidth + col - 1];
}

// Lines 10 to 14 around line 12; line 11 has a breakpoint.
std::vector<RunLineView> AroundTwelve(std::string mnemonic, std::string param1,
                                      std::string param2 = "") {
  return {{10, false, "OUT", "111111", ""},
          {11, true, "GO", "", ""},
          {12, false, std::move(mnemonic), std::move(param1), std::move(param2)},
          {13, false, "GOTO", "1", ""},
          {14, false, "", "", ""}};
}

RunView Running() {
  RunView view;
  view.phase = RunPhase::kRunning;
  view.current = 12;
  view.tenths = 123;
  view.lines_done = 4567;
  view.axis_a = true;
  view.breakpoints = {11};
  view.loops = {{5, 3}, {40, 0}};
  view.outputs = {1, 0, 0, 0, 0, 1};
  return view;
}

// Each case checks only the rows it lists and leaves the others uncompared, so a case states just
// what its own state changes.
TEST(RunPanelText, OneTableOfRunStates) {
  struct Case {
    const char* name;
    RunView view;
    std::vector<std::pair<int, std::string>> rows;
  };
  std::vector<Case> cases;

  cases.push_back(
      {"a station that has run nothing",
       [] {
         RunView v;
         v.current = 1;
         v.lines = {{1, false, "", "", ""}, {2, false, "", "", ""}, {3, false, "", "", ""}};
         return v;
       }(),
       {{1, " ┌─ HOST RUN ────────────────────┐  "},
        {2, " │ IDLE                          │  "},
        {3, " │ TIME 0.0 S            LINES 0 │  "},
        {4, " ├─ PROGRAM ─────────────────────┤  "},
        {5, " │ >    1                        │  "},
        {6, " │      2                        │  "},
        {8, " │                               │  "},
        {11, " │ NOTHING                       │  "},
        {14, " │ NONE                          │  "},
        {17, " │ OUT  1·  2·  3·  4·  5·  6·   │  "},
        {18, " │ IN   1?  2?  3?  4?  5?  6?   │  "},
        {19, " │ AXES A OFF  B OFF             │  "},
        {21, " │ NONE                          │  "},
        {22, " │ B BREAKPOINT  C CONTINUE      │  "},
        {23, " │ SHIFT-F8 STOPS THE CARD       │  "},
        {24, " └───────────────────────────────┘  "},
        {25, "                                    "}}});

  cases.push_back({"running in a WAIT",
                   [] {
                     RunView v = Running();
                     v.lines = AroundTwelve("WAIT", "30");
                     v.wait = RunWait::kTime;
                     v.wait_tenths = 284;
                     return v;
                   }(),
                   {{2, " │ RUNNING                       │  "},
                    {3, " │ TIME 12.3 S        LINES 4567 │  "},
                    {5, " │     10 OUT  111111            │  "},
                    {6, " │  ■  11 GO                     │  "},
                    {7, " │ >   12 WAIT 30                │  "},
                    {8, " │     13 GOTO 1                 │  "},
                    {9, " │     14                        │  "},
                    {10, " ├─ WAITS FOR ───────────────────┤  "},
                    {11, " │ WAIT   28.4 S LEFT            │  "},
                    {12, " │                               │  "},
                    {13, " ├─ LOOP COUNTERS (LINE:COUNT) ──┤  "},
                    {14, " │ 5:3  40:0                     │  "},
                    {16, " ├─ OUTPUTS, INPUTS READ, AXES ──┤  "},
                    {17, " │ OUT  1■  2·  3·  4·  5·  6■   │  "},
                    {19, " │ AXES A ON   B OFF             │  "},
                    {20, " ├─ BREAKPOINTS ─────────────────┤  "},
                    {21, " │ 11                            │  "}}});

  cases.push_back({"running in an UNTL: its pattern against the inputs last read",
                   [] {
                     RunView v = Running();
                     v.lines = AroundTwelve("UNTL", "1XXXX0", "12");
                     v.wait = RunWait::kInputs;
                     v.pattern = "1XXXX0";
                     v.inputs = {1, -1, -1, -1, -1, 0};
                     return v;
                   }(),
                   {{7, " │ >   12 UNTL 1XXXX0 12         │  "},
                    {11, " │ INPUTS 6-1  1XXXX0            │  "},
                    {12, " │ READ        0????1            │  "},
                    {18, " │ IN   1■  2?  3?  4?  5?  6·   │  "}}});

  // finish_axis 2 is named B, and setting axis_b also turns the axes row to B ON.
  cases.push_back({"running in an FNSH: the axis it waits for",
                   [] {
                     RunView v = Running();
                     v.lines = AroundTwelve("FNSH", "");
                     v.wait = RunWait::kFinish;
                     v.finish_axis = 2;
                     v.axis_b = true;
                     return v;
                   }(),
                   {{7, " │ >   12 FNSH                   │  "},
                    {11, " │ FNSH   AXIS B                 │  "},
                    {19, " │ AXES A ON   B ON              │  "}}});

  cases.push_back({"stopped at a breakpoint: nothing is waited for",
                   [] {
                     RunView v = Running();
                     v.phase = RunPhase::kBreak;
                     v.break_line = 11;
                     v.current = 11;
                     v.lines = AroundTwelve("WAIT", "30");
                     return v;
                   }(),
                   {{2, " │ BREAK AT LINE 11              │  "},
                    {6, " │ >■  11 GO                     │  "},
                    {7, " │     12 WAIT 30                │  "},
                    {11, " │ NOTHING                       │  "}}});

  // The stopping line comes from end_line, and the run's time and line count stay as they were
  // while running.
  cases.push_back(
      {"stopped by a stop key",
       [] {
         RunView v = Running();
         v.phase = RunPhase::kStopped;
         v.end_line = 12;
         v.lines = AroundTwelve("WAIT", "30");
         return v;
       }(),
       {{2, " │ STOPPED AT LINE 12            │  "}, {3, " │ TIME 12.3 S        LINES 4567 │  "}}});

  // A hold takes its line from break_line, as a break does, not from end_line.
  cases.push_back({"held by the hold key",
                   [] {
                     RunView v = Running();
                     v.phase = RunPhase::kHeld;
                     v.break_line = 12;
                     return v;
                   }(),
                   {{2, " │ HELD AT LINE 12               │  "}}});
  // With the phase idle, ending picks the status text, and end_line gives the line it ended at.
  cases.push_back({"ended by itself",
                   [] {
                     RunView v = Running();
                     v.phase = RunPhase::kIdle;
                     v.ending = RunEnding::kEnded;
                     v.end_line = 7;
                     return v;
                   }(),
                   {{2, " │ ENDED AT LINE 7               │  "}}});
  // end_axis 2 is named B, as finish_axis is.
  cases.push_back({"an axis busy",
                   [] {
                     RunView v = Running();
                     v.phase = RunPhase::kIdle;
                     v.ending = RunEnding::kBusy;
                     v.end_axis = 2;
                     v.end_line = 40;
                     return v;
                   }(),
                   {{2, " │ AXIS B BUSY AT LINE 40        │  "}}});

  // Fifteen counters show five to a row over two rows, then +10 MORE for the other ten. The
  // breakpoints are 11 and forty more: four show, then +37 MORE.
  cases.push_back({"more loop counters than two rows hold, more breakpoints than one",
                   [] {
                     RunView v = Running();
                     v.loops.clear();
                     for (int line = 100; line < 115; ++line) v.loops.push_back({line, line - 90});
                     for (int line = 300; line < 340; ++line) v.breakpoints.push_back(line);
                     return v;
                   }(),
                   {{14, " │ 100:10  101:11  102:12        │  "},
                    {15, " │ 103:13  104:14  +10 MORE      │  "},
                    {21, " │ 11  300  301  302  +37 MORE   │  "}}});

  // SCOPED_TRACE puts the case's name on each failure, and each failing row reports its number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Grid cells = Draw(c.view);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(RowText(cells, row), text) << "row " << row;
  }
}

// Columns follow the row texts. Column 4 is the R of RUNNING, and column 12 falls in the mnemonic
// of a listed line. Columns 10 and 14 hold the marks after outputs 1 and 2, and columns 9 and 16
// the letters A and B.
TEST(RunPanelText, ColoursSayWhatMatters) {
  RunView view = Running();
  view.lines = AroundTwelve("WAIT", "30");
  const Grid cells = Draw(view);
  EXPECT_EQ(At(cells, 1, 1).bg, kBlue) << "the station's blue between screen and panel";
  EXPECT_EQ(At(cells, 2, 4).fg, kRed) << "RUNNING";
  EXPECT_EQ(At(cells, 7, 12).fg, kRed) << "the line being carried out";
  EXPECT_EQ(At(cells, 8, 12).fg, kBlack);
  EXPECT_EQ(At(cells, 17, 10).fg, kRed) << "output 1 on";
  EXPECT_EQ(At(cells, 17, 14).fg, kBlack) << "output 2 off";
  EXPECT_EQ(At(cells, 19, 9).fg, kRed) << "axis A enabled";
  EXPECT_EQ(At(cells, 19, 16).fg, kBlack) << "axis B not";
  // The shadow sits one row lower and one column further right: row 25 and row 2's column 35 are
  // black, while row 1's column 35 stays blue.
  EXPECT_EQ(At(cells, 25, 5).bg, kBlack) << "the shadow below";
  EXPECT_EQ(At(cells, 2, 35).bg, kBlack) << "the shadow on the right";
  EXPECT_EQ(At(cells, 1, 35).bg, kBlue) << "none beside the top row";
  // The status colour follows the phase, so the same cell drawn red while running is black once
  // stopped.
  view.phase = RunPhase::kStopped;
  EXPECT_EQ(At(Draw(view), 2, 4).fg, kBlack) << "STOPPED";
}

// --- The snapshot a station gives ------------------------------------------------------

TEST(TakeRunView, WhatTheStationHolds) {
  // Three program lines, plus lone entries at 500 and 700. The run holds 4 s from before, and its
  // current stretch began at time 100.
  testing::TestStation t;
  Station& st = t.st;
  st.ProgramTable[1] = {"OUT", "1XXXX1", "", "", ""};
  st.ProgramTable[2] = {"WAIT", "2.5", "", "", ""};
  st.ProgramTable[3] = {"LOOP", "1", "9", "", ""};
  st.ProgramTable[2].Breakpoint = true;
  st.ProgramTable[700].Breakpoint = true;
  st.ProgramTable[500] = {"LOOP", "1", "3", "", ""};
  st.LoopCounters[3] = 7;
  st.OutputStates = {1, 0, 0, 0, 0, 1};
  st.AxisB.Enabled = 1;
  st.CurrentLine = 2;
  st.Run.Phase = RunPhase::kRunning;
  st.Run.Since = 100;
  st.Run.Seconds = 4;
  st.Run.Lines = 33;
  st.Run.InputsRead = {1, 0, -1, -1, -1, -1};

  // The WAIT has not begun: all of it is left.
  RunView view = TakeRunView(st, 101.25);
  // The 4 stored seconds plus the 1.25 since Since make 5.25 s, expected as 53 tenths.
  EXPECT_EQ(view.tenths, 53);
  EXPECT_EQ(view.lines_done, 33);
  EXPECT_EQ(view.current, 2);
  ASSERT_EQ(view.lines.size(), 4u) << "lines 1 to 4";
  EXPECT_EQ(view.lines[0], (RunLineView{1, false, "OUT", "1XXXX1", ""}));
  EXPECT_EQ(view.lines[1], (RunLineView{2, true, "WAIT", "2.5", ""}));
  EXPECT_EQ(view.lines[3].number, 4);
  // WaitLine is not 2, so the WAIT counts as not begun and its whole 2.5 s, 25 tenths, is left.
  EXPECT_EQ(view.wait, RunWait::kTime);
  EXPECT_EQ(view.wait_tenths, 25);
  EXPECT_EQ(view.loops, (std::vector<RunLoopView>{{3, 7}, {500, 0}}));
  EXPECT_EQ(view.breakpoints, (std::vector<int>{2, 700}));
  EXPECT_EQ(view.outputs, (std::array<int8_t, 6>{1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(view.inputs, st.Run.InputsRead);
  EXPECT_TRUE(view.axis_a);
  EXPECT_TRUE(view.axis_b);

  // Begun a second ago.
  st.Run.WaitLine = 2;
  // Begun at 100.25, so at 101.25 one second of 2.5 has gone and 15 tenths are left. At 110 the
  // remainder would be negative and is held at 0.
  st.Run.WaitSince = 100.25;
  EXPECT_EQ(TakeRunView(st, 101.25).wait_tenths, 15);
  EXPECT_EQ(TakeRunView(st, 110).wait_tenths, 0) << "never below nothing";

  // Not running: no wait, and the run time stands still.
  st.Run.Phase = RunPhase::kBreak;
  // Outside kRunning no wait is shown, and the time is just the stored 4 s, 40 tenths, whatever
  // the clock reads.
  st.Run.BreakLine = 2;
  view = TakeRunView(st, 500);
  EXPECT_EQ(view.wait, RunWait::kNothing);
  EXPECT_EQ(view.tenths, 40);
  EXPECT_EQ(view.break_line, 2);

  // A current line past the table lists nothing.
  st.CurrentLine = 1001;
  // 1001 lies beyond the table, so no listing is built around it.
  EXPECT_TRUE(TakeRunView(st, 500).lines.empty());
}

// An INPT waits for its inputs as an UNTL does: the panel shows the pattern and the
// inputs read, not NOTHING.
TEST(TakeRunView, AnInptLineShowsItsPatternAndTheInputsRead) {
  // INPT takes its pattern from its first parameter. The reads {0,1,1,0,0,1}, written from input 6
  // down, give 100110.
  testing::TestStation t;
  Station& st = t.st;
  st.ProgramTable[3] = {"INPT", "X1XX0X", "", "", ""};
  st.CurrentLine = 3;
  st.Run.Phase = RunPhase::kRunning;
  st.Run.InputsRead = {0, 1, 1, 0, 0, 1};
  const RunView view = TakeRunView(st, 0);
  EXPECT_EQ(view.wait, RunWait::kInputs);
  EXPECT_EQ(view.pattern, "X1XX0X");
  const Grid cells = Draw(view);
  EXPECT_EQ(RowText(cells, 11), " │ INPUTS 6-1  X1XX0X            │  ");
  EXPECT_EQ(RowText(cells, 12), " │ READ        100110            │  ");
}

// The neighbours listed: two on each side, fewer only at the ends of the table.
TEST(TakeRunView, TheNeighboursOfTheCurrentLine) {
  const struct {
    int current, first, last;
  } cases[] = {{1, 1, 3}, {2, 1, 4},       {3, 1, 5},        {5, 3, 7},
               {6, 4, 8}, {500, 498, 502}, {999, 997, 1000}, {1000, 998, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE("current line " + std::to_string(c.current));
    testing::TestStation t;
    // Only numbers inside 1 to kMaxProgramLines are written, so near either end the fill stays
    // within the table.
    for (int n = c.current - 3; n <= c.current + 3; ++n)
      if (n >= 1 && n <= kMaxProgramLines) t.st.ProgramTable[n] = {"UNIT", "", "", "", ""};
    t.st.ProgramTable[c.current] = {"WAIT", "1", "", "", ""};
    t.st.CurrentLine = static_cast<float>(c.current);
    const RunView view = TakeRunView(t.st, 0);
    ASSERT_EQ(view.lines.size(), static_cast<size_t>(c.last - c.first + 1));
    EXPECT_EQ(view.lines.front().number, c.first);
    EXPECT_EQ(view.lines.back().number, c.last);
    const Grid cells = Draw(view);
    const std::string current = std::to_string(c.current);
    // The current line's text is >, the number right-aligned in five columns, then the command,
    // padded to the 29 text columns. For example, 500 listed from 498 sits at row 5 + 2 = 7.
    const std::string text = ">" + std::string(5 - current.size(), ' ') + current + " WAIT 1";
    EXPECT_EQ(RowText(cells, 5 + c.current - c.first),
              " │ " + text + std::string(29 - text.size(), ' ') + " │  ")
        << "the current line in its place among them";
  }
}

// The breakpoints' row ends in "+N MORE" only when the rest does not fit, and an item
// stays beside the count only when both fit.
TEST(RunPanelText, MoreAtTheWidthOfTheRow) {
  // The text area is 29 columns. Five three-digit numbers, 1000 and five two-space gaps make
  // exactly 29. A seventh number overflows, and the count needs the room of both 104 and 105, so
  // +3 MORE covers 104, 105 and 1000. Six digits, 10, +3 MORE and seven gaps make 29 again, while
  // 100 in place of 10 would need 30, so it joins the count.
  const struct {
    const char* name;
    std::vector<int> breakpoints;
    std::string row;
  } cases[] = {
      {"all fit to the last column",
       {100, 101, 102, 103, 104, 1000},
       " │ 100  101  102  103  104  1000 │  "},
      {"one more: the count takes the place of the last two",
       {100, 101, 102, 103, 104, 105, 1000},
       " │ 100  101  102  103  +3 MORE   │  "},
      {"an item and the count fit to the last column",
       {1, 2, 3, 4, 5, 6, 10, 11, 12, 13},
       " │ 1  2  3  4  5  6  10  +3 MORE │  "},
      {"one column more: the item goes into the count",
       {1, 2, 3, 4, 5, 6, 100, 101, 102},
       " │ 1  2  3  4  5  6  +3 MORE     │  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunView view = Running();
    view.breakpoints = c.breakpoints;
    EXPECT_EQ(RowText(Draw(view), 21), c.row);
  }
}

// Each axis's limits follow its state. A row too wide for the box loses its label
// first, then the limits.
TEST(RunPanelText, AxesRowShowsTheLimitsWhereRoomAllows) {
  // Each axis has an optional minimum and maximum; kNone leaves one out, and the row drops that
  // side of the "..". An overwide row first loses its AXES label. If it still does not fit, the
  // limits go and the label returns.
  constexpr std::optional<int64_t> kNone;
  const struct {
    const char* name;
    AxesLimits limits;
    bool axis_b;
    std::string row;
  } cases[] = {
      {"no limits", {}, false, " │ AXES A ON   B OFF             │  "},
      {"A only", {{{-100, 500}, {}}}, false, " │ AXES A ON -100..500  B OFF    │  "},
      {"B only, a maximum", {{{}, {kNone, 500}}}, true, " │ AXES A ON   B ON ..500        │  "},
      {"both, to the last column",
       {{{kNone, 500}, {-100, kNone}}},
       false,
       " │ AXES A ON ..500  B OFF -100.. │  "},
      {"a column too wide with the label",
       {{{kNone, 5000}, {-100, kNone}}},
       false,
       " │ A ON ..5000  B OFF -100..     │  "},
      {"without the label, to the last column",
       {{{-1000, 5000}, {kNone, 500}}},
       false,
       " │ A ON -1000..5000  B OFF ..500 │  "},
      {"a column too wide even without the label",
       {{{-1000, 5000}, {kNone, 5000}}},
       false,
       " │ AXES A ON   B OFF             │  "},
      {"a limit wider than the row",
       {{{std::numeric_limits<int64_t>::min(), kNone}, {}}},
       false,
       " │ AXES A ON   B OFF             │  "},
  };
  // axis_b varies per case because ON and OFF differ in width, which shifts everything after B.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunView view = Running();
    view.axis_b = c.axis_b;
    view.limits = c.limits;
    EXPECT_EQ(RowText(Draw(view), 19), c.row);
  }
}

// Column 12 is the N of A's ON, columns 14 and 22 are the first and last characters of -100..500,
// and column 25 is the B.
TEST(RunPanelText, TheLimitsAreNotRedAndTheirAbsenceChangesNoCell) {
  RunView view = Running();  // A on
  view.axis_b = true;
  view.limits = {{{-100, 500}, {}}};
  Grid cells = Draw(view);
  ASSERT_EQ(RowText(cells, 19), " │ AXES A ON -100..500  B ON     │  ");
  EXPECT_EQ(At(cells, 19, 12).fg, kRed) << "A's state";
  EXPECT_EQ(At(cells, 19, 14).fg, kBlack) << "A's limits";
  EXPECT_EQ(At(cells, 19, 22).fg, kBlack);
  EXPECT_EQ(At(cells, 19, 25).fg, kRed) << "B's state";

  // With ..500 on B, the labelled row would need 31 columns, so the label goes and A's letter
  // moves to column 4.
  view.limits[1] = {std::nullopt, 500};
  cells = Draw(view);
  ASSERT_EQ(RowText(cells, 19), " │ A ON -100..500  B ON ..500    │  ");
  EXPECT_EQ(At(cells, 19, 4).fg, kRed) << "A's state where the label was";
  EXPECT_EQ(At(cells, 19, 9).fg, kBlack);

  // Limits that do not fit leave the row as it is without any, colours and all.
  RunView plain = view;
  // Limits too wide even without the label must leave every cell of the row, character and colour,
  // equal to the row with no limits at all.
  plain.limits = {};
  view.limits = {{{-1000, 5000}, {-1000, 5000}}};
  const Grid limited = Draw(view);
  const Grid unlimited = Draw(plain);
  for (int col = 1; col <= kRunPanelWidth; ++col)
    EXPECT_EQ(At(limited, 19, col), At(unlimited, 19, col)) << "column " << col;
}

// "C" goes on with the run: its time and its lines count on from the break, not from
// nothing.
TEST(RunPanel, TimeAndLinesGoOnAfterC) {
  testing::HostStation h;
  h.SleepOnTheClock();
  h.Program({{"OUT", "000001"}, {"WAIT", "0.5"}, {"OUT", "000010"}, {"GOTO", "1"}});
  h.st.ProgramTable[3].Breakpoint = true;
  h.st.CurrentLine = 1;
  EXPECT_EQ(HostRun(h.st), Next::MainMode);
  ASSERT_EQ(h.st.Run.Phase, RunPhase::kBreak);
  EXPECT_EQ(RowText(Draw(TakeRunView(h.st, h.clock.Peek())), 3),
            " │ TIME 0.5 S            LINES 2 │  ");

  h.clock.Advance(60);  // the operator looks for a minute: not run time
  EXPECT_EQ(ContinueRun(h.st), Next::MainMode);
  ASSERT_EQ(h.st.Run.Phase, RunPhase::kBreak);
  EXPECT_EQ(RowText(Draw(TakeRunView(h.st, h.clock.Peek())), 3),
            " │ TIME 1.0 S            LINES 6 │  ")
      << "lines 3, 4, 1 and 2 more, and a second WAIT";
}

// --- Looking and drawing ----------------------------------------------------------------

struct PanelStation : testing::TestStation {
  PanelStation() { clock.SetStep(0); }
  // Asks as a terminal front end does when it shows the screen; true when it drew.
  bool Show() {
    // Draws only when Changed says so, as a front end looks. Drawing without asking is what
    // ARepaintDrawsWhatIsThereNow covers.
    if (!panel.Changed()) return false;
    panel.Draw(cells);
    return true;
  }
  // Bases are built before members, so st exists when the panel is built from it. cells covers the
  // whole panel.
  RunPanel panel{st};
  Grid cells = Grid(Screen::kRows * kRunPanelWidth);
};

TEST(RunPanel, WhileNoRunIsOnItDrawsWhatAKeyChangedAndAsksForNothing) {
  PanelStation p;
  // 0 asks for a draw at once; after drawing, -1 means no timed refresh while idle.
  EXPECT_EQ(p.panel.NextRefresh(), 0) << "never drawn";
  EXPECT_TRUE(p.Show());
  EXPECT_EQ(p.panel.NextRefresh(), -1);
  p.clock.Advance(5);
  EXPECT_FALSE(p.Show()) << "nothing changed";
  EXPECT_EQ(p.panel.NextRefresh(), -1);
  p.st.ProgramTable[1].Breakpoint = true;  // a key toggled one
  p.clock.Advance(1);
  EXPECT_TRUE(p.Show());
  EXPECT_EQ(RowText(p.cells, 21), " │ 1                             │  ");
  // However quickly keys follow each other, each look finds what they changed.
  p.clock.Advance(0.01);
  p.st.ProgramTable[2].Breakpoint = true;
  EXPECT_TRUE(p.Show());
  EXPECT_EQ(RowText(p.cells, 21), " │ 1  2                          │  ");
  EXPECT_EQ(p.panel.NextRefresh(), -1);
  // No run is on, so the panel is not wanted; at a break later it is.
  EXPECT_FALSE(p.panel.Wanted());
}

// A 30 s WAIT that began with the run, looked at every millisecond for three seconds.
TEST(RunPanel, WhileARunIsOnItRefreshesAtMostTenTimesASecond) {
  PanelStation p;
  p.st.ProgramTable[1] = {"WAIT", "30", "", "", ""};
  p.st.Run.Phase = RunPhase::kRunning;
  p.st.Run.Since = p.clock.Peek();
  p.st.Run.WaitLine = 1;
  p.st.Run.WaitSince = p.clock.Peek();
  EXPECT_TRUE(p.panel.Wanted());
  int draws = 0;
  // The station shows the screen every millisecond for three seconds.
  for (int ms = 0; ms < 3000; ++ms) {
    if (p.Show()) ++draws;
    const double next = p.panel.NextRefresh();
    EXPECT_GE(next, 0);
    EXPECT_LE(next, kRunPanelRefresh + 1e-9);
    p.clock.Advance(0.001);
  }
  // Drawing at most once per kRunPanelRefresh gives about 30 draws, and NextRefresh never asks for
  // more than one period ahead, within a float tolerance. The last draw shows about 2.9 s of the
  // 30 gone, so 27.1 s left.
  EXPECT_GE(draws, 29);
  EXPECT_LE(draws, 31);
  EXPECT_EQ(RowText(p.cells, 11), " │ WAIT   27.1 S LEFT            │  ");

  // A breakpoint stops it: drawn at the next look, and then nothing more is asked.
  p.st.Run.Phase = RunPhase::kBreak;
  p.st.Run.BreakLine = 1;
  // Advancing a whole period lets the break show at this very look.
  p.clock.Advance(kRunPanelRefresh);
  EXPECT_TRUE(p.Show());
  EXPECT_EQ(RowText(p.cells, 2), " │ BREAK AT LINE 1               │  ");
  // The run is no longer on, so no timed refresh is asked, yet at a break the panel stays wanted.
  EXPECT_EQ(p.panel.NextRefresh(), -1);
  EXPECT_TRUE(p.panel.Wanted());
}

// The limits come from the station's settings; a change of them is a change of what
// the panel shows.
TEST(RunPanel, ShowsTheLimitsOfTheStationsSettings) {
  PanelStation p;
  EXPECT_TRUE(p.Show());
  EXPECT_EQ(RowText(p.cells, 19), " │ AXES A ON   B OFF             │  ");
  // Settings.Axes[0] gives limits[0] while B's stay empty. The settings change is itself a change
  // for Changed, and a second look with nothing new draws nothing.
  p.st.Settings.Axes[0].MinPosition = -100;
  p.st.Settings.Axes[0].MaxPosition = 500;
  EXPECT_EQ(TakeRunView(p.st, 0).limits, (AxesLimits{{{-100, 500}, {}}}));
  EXPECT_TRUE(p.Show());
  EXPECT_EQ(RowText(p.cells, 19), " │ AXES A ON -100..500  B OFF    │  ");
  EXPECT_FALSE(p.Show());
}

TEST(RunPanel, ARepaintDrawsWhatIsThereNow) {
  PanelStation p;
  EXPECT_TRUE(p.Show());
  p.st.OutputStates[0] = 1;
  // Drawn straight after the output change, without Changed, the row shows output 1 on: the cells
  // come from the station as it is at draw time.
  p.panel.Draw(p.cells);  // as after a resize, without asking
  EXPECT_EQ(RowText(p.cells, 17), " │ OUT  1■  2·  3·  4·  5·  6·   │  ");
}

}  // namespace
}  // namespace tqr
