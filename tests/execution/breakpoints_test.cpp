// Breakpoints and "C" in main mode: where a host run stops, how it goes on, how
// breakpoints follow their lines through edits, and how the list shows them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "execution/board_execution.h"
#include "execution/host_run.h"
#include "execution/host_run_support.h"
#include "files/program_files.h"
#include "shell/main_loops.h"
#include "station/list_view.h"

namespace tqr {
namespace {

using testing::HostStation;
using testing::Line;

const std::string kDown = "2";  // cursor down in main mode

// Columns 1 to 52 of a screen row (the list box and its shadow) as UTF-8.
std::string ListRow(const Screen& screen, int row) {
  std::string text;
  for (int col = 1; col <= 52; ++col) testing::AppendUtf8(text, screen.At(row, col).ch);
  return text;
}

struct BreakCase {
  const char* name;
  std::vector<Line> program;
  std::vector<int> breakpoints;  // lines that have one before the keys
  // Typed in main mode, one group after another: a group is typed once the station
  // waits for a key (a run drops the keys typed ahead of it).
  std::vector<std::vector<std::string>> keys;
  int stopped_at;                     // the breakpoint the last run stopped at; 0 for none
  float current_line;                 // afterwards
  std::string traffic;                // everything the card got
  std::pair<int, int> counter{0, 0};  // a LOOP line and its counter afterwards
  float saved_line = -1;              // SavedLine afterwards; -1: not looked at
};

const Line kOut1{"OUT", "000001"}, kOut2{"OUT", "000010"}, kOut4{"OUT", "000100"},
    kOut8{"OUT", "001000"};
const ProgramLine kOut2Row{"OUT", "000010", "", "", ""};
const Line kLoop{"LOOP", "2", "2"};  // line 3 of the loop programs: line 2 runs three times
const std::vector<std::string> kF7{key::F(7)};

const BreakCase kBreakCases[] = {
    {"on the first line: nothing is carried out", {kOut1, kOut2}, {1}, {kF7}, 1, 1, ""},
    {"inside a loop body: the run reaches it first",
     {kOut1, kOut2, kLoop, kOut8},
     {2},
     {kF7},
     2,
     2,
     "out:01",
     {3, 0}},
    {"inside a loop body: C keeps the counter and goes on counting",
     {kOut1, kOut2, kLoop, kOut8},
     {2},
     {kF7, {"C"}, {"c"}},
     2,
     2,
     "out:01 out:02 out:02",
     {3, 1}},
    {"inside a loop body: C until the loop is done",
     {kOut1, kOut2, kLoop, kOut8},
     {2},
     {kF7, {"C"}, {"C"}, {"C"}},
     0,
     5,
     "out:01 out:02 out:02 out:02 out:08",
     {3, 0}},
    {"a GOTO target", {kOut1, {"GOTO", "4"}, kOut2, kOut4}, {4}, {kF7}, 4, 4, "out:01"},
    {"a line reached within the pass that began at a GOTO target",
     {{"GOTO", "3"}, kOut2, {"ACCL", "10"}, {"DECL", "20"}, kOut1},
     {4},
     {kF7},
     4,
     4,
     "A:A A:10"},
    {"a line after a WAIT", {{"WAIT", "0.5"}, kOut1}, {2}, {kF7}, 2, 2, ""},
    {"moved by a line inserted above it",
     {kOut1, kOut2, kOut4, kOut8},
     {3},
     {{kDown}, {key::F(1), "+", key::kEnter, key::kEscape}, kF7},
     4,
     4,
     "out:01 A:+ out:02"},
    {"removed with its line",
     {kOut1, kOut2, kOut4},
     {2},
     {{kDown}, {key::F(3)}, kF7},
     0,
     3,
     "out:01 out:04"},
    {"B on and off again", {kOut1, kOut2}, {}, {{kDown}, {"B"}, {"b"}, kF7}, 0, 3, "out:01 out:02"},
    {"B on the current line", {kOut1, kOut2}, {}, {{kDown}, {"b"}, kF7}, 2, 2, "out:01"},
    {"C from the breakpoint carries out its line",
     {kOut1, kOut2, kOut4},
     {2},
     {kF7, {"C"}},
     0,
     4,
     "out:01 out:02 out:04"},
    {"C after moving the cursor runs from there",
     {kOut1, kOut2, kOut4, kOut8},
     {2},
     {kF7, {kDown}, {"C"}},
     0,
     5,
     "out:01 out:04 out:08"},
    {"C stops at the next breakpoint",
     {kOut1, kOut2, kOut4, kOut8},
     {2, 4},
     {kF7, {"C"}},
     4,
     4,
     "out:01 out:02 out:04"},
    {"C with SavedLine 0, then QUIT: back to where C was pressed",
     {kOut1, kOut2, {"QUIT"}},
     {},
     {{kDown}, {"C"}},
     0,
     2,
     "out:02",
     {0, 0},
     2},
    {"C after a breakpoint, then QUIT: back to the line of F7",
     {kOut1, kOut2, {"QUIT"}},
     {2},
     {{kDown}, {kDown}, kF7, {"C"}},
     0,
     3,
     "out:01 out:02",
     {0, 0},
     3},
};

TEST(Breakpoints, WhereARunStopsAndHowItGoesOn) {
  for (const BreakCase& c : kBreakCases) {
    SCOPED_TRACE(c.name);
    HostStation h;
    h.Program(c.program);
    for (int line : c.breakpoints) h.st.ProgramTable[line].Breakpoint = true;
    for (const std::vector<std::string>& group : c.keys) {
      for (const std::string& key : group) h.console.Key(key);
      EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
    }
    EXPECT_EQ(h.Traffic(), c.traffic);
    EXPECT_EQ(h.st.CurrentLine, c.current_line);
    EXPECT_EQ(h.st.Run.Phase, c.stopped_at ? RunPhase::kBreak : RunPhase::kIdle);
    EXPECT_EQ(h.st.Run.BreakLine, c.stopped_at);
    const std::string label = h.console.RowText(17).substr(0, 19);
    if (c.stopped_at != 0) {
      const std::string want = "BREAK AT LINE " + std::to_string(c.stopped_at);
      EXPECT_EQ(label, want + std::string(19 - want.size(), ' '));
      EXPECT_EQ(h.console.RowText(16).substr(0, 9), "LINE:  " + std::to_string(c.stopped_at) + " ");
    } else {
      EXPECT_EQ(label, "MAIN MODE          ");
    }
    if (c.counter.first != 0) {
      EXPECT_EQ(h.st.LoopCounters[c.counter.first], c.counter.second);
    }
    if (c.saved_line >= 0) {
      EXPECT_EQ(h.st.SavedLine, c.saved_line);
    }
  }
}

TEST(Breakpoints, TheBreakLabelStaysUntilTheNextKey) {
  HostStation h;
  h.Program({kOut1, kOut2});
  h.st.ProgramTable[2].Breakpoint = true;
  h.console.Key(key::F(7));
  EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
  EXPECT_EQ(h.console.RowText(17).substr(0, 19), "BREAK AT LINE 2    ");
  // A key that does nothing ends it.
  h.console.Key("x");
  EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
  EXPECT_EQ(h.console.RowText(17).substr(0, 19), "MAIN MODE          ");
}

// The list scrolls to a breakpoint as cursor movements from the line of F7 would.
TEST(Breakpoints, TheListShowsTheLineAsCursorMovementsWould) {
  const struct {
    float f7_line;
    float window_row;
    int breakpoint;
    float window_row_after;
    int first_shown;  // the line in the list's first row afterwards
  } cases[] = {
      {1, 1, 50, 10, 41},  // far below: the list ends with it
      {45, 5, 48, 8, 41},  // already shown: the list stays
      {45, 5, 42, 2, 41},  // above, still shown
      {45, 5, 30, 1, 30},  // far above: the list begins with it
      {12, 10, 3, 1, 3},   // near the top
      {8, 8, 3, 3, 1},     // shown at its own row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("F7 on line " + std::to_string(c.f7_line) + ", breakpoint on line " +
                 std::to_string(c.breakpoint));
    HostStation h;
    std::vector<Line> program(60, Line{"UNIT"});
    h.Program(program);
    h.st.ProgramTable[c.breakpoint].Breakpoint = true;
    h.st.CurrentLine = c.f7_line;
    h.st.WindowRow = c.window_row;
    EXPECT_EQ(HostRun(h.st), Next::MainMode);
    EXPECT_EQ(h.st.CurrentLine, c.breakpoint);
    EXPECT_EQ(h.st.WindowRow, c.window_row_after);
    EXPECT_EQ(std::stoi(h.console.RowText(3).substr(2, 4)), c.first_shown);
  }
}

// The rows of a list with breakpoints are the rows without them but for column 2 of
// each such row, which holds the mark in that row's colours.
TEST(Breakpoints, TheMarkIsColumnTwoOfItsRowAndNothingElseChanges) {
  HostStation plain, marked;
  for (HostStation* h : {&plain, &marked}) {
    h->Program({kOut1, {"WAIT", "0.5"}, {"LOOP", "1", "3"}, kOut2});
    h->st.CurrentLine = 3;
    h->st.WindowRow = 3;
  }
  marked.st.ProgramTable[2].Breakpoint = true;
  marked.st.ProgramTable[3].Breakpoint = true;
  marked.st.ProgramTable[7].Breakpoint = true;  // an empty line may have one too
  DrawProgramList(plain.st);
  DrawProgramList(marked.st);

  EXPECT_EQ(ListRow(marked.console, 3), "│ 1  OUT  000001" + std::string(33, ' ') + "│  ");
  EXPECT_EQ(ListRow(marked.console, 4), "│■2  WAIT 0.5" + std::string(36, ' ') + "│  ");
  EXPECT_EQ(ListRow(marked.console, 5),
            "│■3  LOOP 1" + std::string(11, ' ') + "3" + std::string(26, ' ') + "│  ");
  EXPECT_EQ(ListRow(marked.console, 9), "│■7" + std::string(46, ' ') + "│  ");
  const std::string plain_colours = plain.console.RowColours(4);
  for (int row = 2; row <= 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const bool has_mark = row == 4 || row == 5 || row == 9;
    std::string want = plain.console.RowText(row);
    std::string want_colours = plain.console.RowColours(row);
    if (has_mark) {
      want[1] = kBreakpointMark;
      // The mark takes the colours of the row's fields: red on white on the current
      // line, black on white on the others.
      want_colours.replace(2, 2, row == 5 ? "47" : "07");
    }
    EXPECT_EQ(marked.console.RowText(row), want);
    EXPECT_EQ(marked.console.RowColours(row), want_colours);
  }
  EXPECT_EQ(plain_colours.substr(2, 2), "F7") << "the number's own colours, for comparison";
}

TEST(Breakpoints, BelongToTheProgramInMemoryOnly) {
  HostStation h;
  h.Program({kOut1, kOut2});
  h.st.ProgramTable[2].Breakpoint = true;
  h.st.ProgramTable[900].Breakpoint = true;
  // Saved: the file is the same as without them.
  h.console.Line("WITH");
  EXPECT_EQ(SaveProgram(h.st), Next::Stay);
  h.st.ProgramTable[2].Breakpoint = false;
  h.st.ProgramTable[900].Breakpoint = false;
  h.console.Line("WITHOUT");
  EXPECT_EQ(SaveProgram(h.st), Next::Stay);
  EXPECT_EQ(testing::FileText(h.dir.path() / "WITH.TQ7"),
            testing::FileText(h.dir.path() / "WITHOUT.TQ7"));

  // Loaded: none.
  h.st.ProgramTable[1].Breakpoint = true;
  h.st.ProgramTable[900].Breakpoint = true;
  h.console.Line("WITH");
  EXPECT_EQ(LoadProgram(h.st), Next::Stay);
  auto none_left = [&] {
    for (int row = 1; row <= kMaxProgramLines; ++row)
      if (h.st.ProgramTable[row].Breakpoint) return false;
    return true;
  };
  EXPECT_TRUE(none_left()) << "after loading";
  EXPECT_EQ(h.st.ProgramTable[2], kOut2Row) << "the program was loaded";

  // Cleared: none, also past the rows the clearing empties.
  h.st.ProgramTable[2].Breakpoint = true;
  h.st.ProgramTable[900].Breakpoint = true;
  h.console.Line("Y");
  ClearProgram(h.st);
  EXPECT_TRUE(none_left()) << "after clearing";
}

}  // namespace
}  // namespace tqr
