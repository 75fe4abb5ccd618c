// Starting the downloaded program on the card, and clearing the program table.
#include "execution/board_execution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_support.h"
#include "download_station.h"
#include "editor/editor_support.h"
#include "execution/download.h"
#include "shell/main_loops.h"
#include "station/frame.h"

namespace tqr {
namespace {

using testing::BytesTo;
using testing::DownloadStation;
using testing::kCommandA;
using testing::kCommandB;
using testing::OptionMenuBox;
using Bytes = std::vector<int>;

// Index of the first and the last trace line that writes to `port`, -1 for none.
std::pair<int, int> Span(const std::vector<std::string>& lines, uint16_t port) {
  // Trace lines name the port in decimal. Any port other than kCommandA is read as command port B,
  // and rfind(prefix, 0) tests only the start of each line.
  const std::string prefix = port == kCommandA ? "out 303 " : "out 305 ";
  int first = -1, last = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (lines[i].rfind(prefix, 0) != 0) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first, last};
}

// Each question stands at row 20, column 3 in blue on white and waits for Enter with
// nothing sent and nothing changed.
TEST(OptionMenuQuestions, StandInBlueOnWhiteAndWaitForEnter) {
  struct Case {
    Next (*operation)(Station&);
    const char* typed;
    const char* row;
  };
  const Case cases[] = {
      {SendProgram, "a", "SEND PROGRAM TO AXIS A OR AXIS B:? a"},
      {ExecuteOnBoard, "AB", "EXECUTE PROGRAM TO AXIS A OR AXIS B:? AB"},
      {ClearProgram, "y", "ARE YOU SURE Y/(N) ? y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    DownloadStation d;
    d.Program({{"GO"}});
    // The answer is typed without Enter, so each operation stays at its question and nothing is
    // sent.
    d.console.Type(c.typed);
    EXPECT_TRUE(d.RunUntilIdle([&] { c.operation(d.st); }));
    EXPECT_EQ(testing::Inside(d.console, 20), c.row);
    EXPECT_EQ(d.console.At(20, 3).fg, kBlue);
    EXPECT_EQ(d.console.At(20, 3).bg, kWhite);
    EXPECT_TRUE(d.trace.Lines().empty()) << "nothing goes out before Enter";
    EXPECT_EQ(d.st.AxisChoice, 0);
    EXPECT_EQ(d.st.ProgramTable[1].Mnemonic, "GO");
  }
}

TEST(ExecuteOnBoard, AnswersChooseTheAxesOrKeepThePreviousChoice) {
  struct Case {
    float before;  // AxisChoice
    const char* answer;
    float after;
    bool runs_a, runs_b;
  };
  // Each case is {choice before, answer, choice after, runs A, runs B}. "a"/"b" in either case
  // pick 1/2, and "ab" in any order or case picks 3. Any other answer, such as "", "x" or "A B",
  // keeps the previous choice: choice 2 with "x" still runs B.
  const Case cases[] = {
      {0, "a", 1, true, false},  {0, "A", 1, true, false},   {0, "b", 2, false, true},
      {0, "B", 2, false, true},  {0, "AB", 3, true, true},   {0, "ab", 3, true, true},
      {0, "", 0, false, false},  {0, "x", 0, false, false},  {1, "Ab", 1, true, false},
      {2, "aB", 2, false, true}, {3, "BA", 3, true, true},   {2, "x", 2, false, true},
      {1, "", 1, true, false},   {2, "A B", 2, false, true},
  };
  // Both bytes, 'R' and then 0, go to each chosen axis's command port.
  const Bytes run = {'R', 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\" after " + std::to_string(c.before));
    DownloadStation d;
    d.st.AxisChoice = c.before;
    const double start = d.clock.fake.Peek();
    ASSERT_TRUE(d.Answer(c.answer, ExecuteOnBoard));
    EXPECT_EQ(d.st.AxisChoice, c.after);
    EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandA), c.runs_a ? run : Bytes{});
    EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandB), c.runs_b ? run : Bytes{});
    EXPECT_EQ(d.card.Axis(1).program_runs, c.runs_a ? 1 : 0);
    EXPECT_EQ(d.card.Axis(2).program_runs, c.runs_b ? 1 : 0);
    if (c.runs_a && c.runs_b) {
      // With both axes chosen, the last write to A's port comes before the first write to B's.
      EXPECT_LT(Span(d.trace.Lines(), kCommandA).second, Span(d.trace.Lines(), kCommandB).first)
          << "axis A first";
    }
    EXPECT_EQ(testing::BottomBox(d.console), OptionMenuBox());
    // The time is measured on the fake clock.
    EXPECT_LT(d.clock.fake.Peek() - start, 0.1) << "no pause before the option menu";
  }
}

// An "R" the axis does not take ends the dialog there, within a moment, and says so;
// with "AB", axis B is not started when A does not answer.
TEST(ExecuteOnBoard, AnAxisThatDoesNotTakeTheRunCommandIsNamed) {
  struct Case {
    const char* what;
    FittedAxes fitted;
    bool stuck;  // ready bits clear for good
    const char* answer;
    const char* message;
    Bytes to_a, to_b;  // placed on each command port
  };
  // When A does not answer, its port gets only 'R' and B gets nothing. When only B fails, A gets
  // both bytes and B only 'R'. A card that stays busy receives no bytes at all.
  const Case cases[] = {
      {"no axis A, AB",
       FittedAxes::kB,
       false,
       "AB",
       "PROGRAM NOT EXECUTED: AXIS A DOES NOT ANSWER",
       {'R'},
       {}},
      {"no axis B, AB",
       FittedAxes::kA,
       false,
       "AB",
       "PROGRAM NOT EXECUTED: AXIS B DOES NOT ANSWER",
       {'R', 0},
       {'R'}},
      {"no axis A, a",
       FittedAxes::kB,
       false,
       "a",
       "PROGRAM NOT EXECUTED: AXIS A DOES NOT ANSWER",
       {'R'},
       {}},
      {"a card that is busy for good, b",
       FittedAxes::kBoth,
       true,
       "b",
       "PROGRAM NOT EXECUTED: AXIS B DOES NOT ANSWER",
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DownloadStation d;
    d.card.SetFitted(c.fitted);
    if (c.stuck) d.card.SetStuck(0);
    const double start = d.clock.fake.Peek();
    d.console.Line(c.answer);
    EXPECT_TRUE(d.RunUntilIdle([&] { ExecuteOnBoard(d.st); })) << "the message waits for a key";
    // The refusal comes in under 3 seconds of fake time.
    EXPECT_LT(d.clock.fake.Peek() - start, 3.0);
    EXPECT_EQ(testing::Inside(d.console, 20), c.message);
    EXPECT_EQ(testing::Inside(d.console, 21), "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandA), c.to_a);
    EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandB), c.to_b);
  }
  DownloadStation e;
  e.card.SetFitted(FittedAxes::kNone);
  // With no axis fitted, "AB" fails, and the queued "x" then dismisses the message.
  e.console.Line("AB").Key("x");
  EXPECT_FALSE(e.RunUntilIdle([&] { ExecuteOnBoard(e.st); }));
  EXPECT_EQ(testing::BottomBox(e.console), OptionMenuBox()) << "a key gives the option menu back";
}

// A program of three lines with leftovers in row 4 and a stray line in row 5.
struct ClearCase : DownloadStation {
  ClearCase() {
    Program({{"ACCL", "10"}, {"GO"}, {"GOTO", "1"}});
    st.ProgramTable[4].Comment = "left over";
    st.ProgramTable[4].BoardOffset = " 6";
    st.ProgramTable[5] = ProgramLine{"GO", "", "", "stray", " 9"};
    st.CurrentLine = 3;
    st.WindowRow = 3;
    // The loop counter is set so the test can show that clearing leaves counters alone.
    st.LoopCounters[1] = 4;
    RedrawScreen(st);
  }
  // The screen RedrawScreen draws for the present state.
  std::string Redrawn() {
    // A fresh station redraws the same table, current line and window row. The clear's screen must
    // match this drawing.
    DownloadStation other;
    other.st.ProgramTable = st.ProgramTable;
    other.st.CurrentLine = st.CurrentLine;
    other.st.WindowRow = st.WindowRow;
    RedrawScreen(other.st);
    return testing::Utf8Screen(other.console);
  }
};

TEST(ClearProgram, OnlyYClearsTheRowsUpToTheOneAfterTheProgram) {
  const struct {
    const char* answer;
    bool clears;
  } cases[] = {{"Y", true},  {"y", true}, {"YES", false}, {"yes", false},
               {"N", false}, {"", false}, {" Y", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    ClearCase d;
    const ProgramTable before = d.st.ProgramTable;
    ASSERT_TRUE(d.Answer(c.answer, ClearProgram));
    if (c.clears) {
      // Rows 1 to 4 are the three program lines plus the one after them, which holds the leftovers
      // and is cleared too.
      for (int row = 1; row <= 4; ++row) EXPECT_EQ(d.st.ProgramTable[row], ProgramLine{}) << row;
      EXPECT_EQ(d.st.ProgramTable[5], before[5]) << "rows after N + 1 are left";
      EXPECT_EQ(d.st.CurrentLine, 1);
    } else {
      EXPECT_EQ(d.st.ProgramTable.rows, before.rows);
      EXPECT_EQ(d.st.CurrentLine, 3);
    }
    // The window row stays at 3 even though the current line goes back to 1.
    EXPECT_EQ(d.st.WindowRow, 3);
    EXPECT_EQ(d.st.LoopCounters[1], 4);
    EXPECT_TRUE(d.trace.Lines().empty()) << "the card is not touched";
    EXPECT_EQ(testing::Utf8Screen(d.console), d.Redrawn());
  }
}

TEST(ClearProgram, AnEmptyProgramShowsAnEmptyListAndLineOne) {
  DownloadStation d;
  d.st.ProgramTable[1].Comment = "stale";
  d.st.CurrentLine = 1;
  ASSERT_TRUE(d.Answer("y", ClearProgram));
  EXPECT_EQ(d.st.ProgramTable[1], ProgramLine{});
  // Row 16 shows the current line number.
  EXPECT_EQ(d.console.RowText(16).substr(0, 9), "LINE:  1 ");
  DownloadStation fresh;
  RedrawScreen(fresh.st);
  EXPECT_EQ(testing::Utf8Screen(d.console), testing::Utf8Screen(fresh.console));
}

TEST(ClearProgram, AFullTableIsClearedWithoutWritingPastItsEnd) {
  DownloadStation d;
  for (int row = 1; row <= kMaxProgramLines; ++row) d.st.ProgramTable[row].Mnemonic = "GO";
  d.st.CurrentLine = 1000;
  ASSERT_TRUE(d.Answer("Y", ClearProgram));
  for (int row = 1; row <= kMaxProgramLines; ++row) {
    ASSERT_EQ(d.st.ProgramTable[row], ProgramLine{}) << row;
  }
  // BaseAddress lies after the table, so its unchanged 768 shows that clearing all 1000 rows wrote
  // nothing past row 1000.
  EXPECT_EQ(d.st.BaseAddress, 768) << "the state after the table is intact";
  EXPECT_EQ(d.st.CurrentLine, 1);
}

// F5, F7 and F3 of the option menu; the card keeps its program after a clear.
TEST(OptionMenuKeys, SendRunAndClearThenRunTheCardsProgramAgain) {
  DownloadStation d;
  d.Program({{"ACCL", "10"}, {"GO"}, {"GOTO", "1"}});
  RedrawScreen(d.st);
  // F5 sends the program to A. F7 with an empty answer keeps choice 1 and runs A. F3 then clears,
  // and the second F7 runs A again on the program the card still holds.
  d.console.Key(key::F(5)).Line("a");
  d.console.Key(key::F(7)).Line("");
  d.console.Key(key::F(3)).Line("y");
  d.console.Key(key::F(7)).Line("");
  EXPECT_TRUE(d.RunUntilIdle([&] { OptionMenuLoop(d.st); }));
  // The card keeps the sent bytes after the clear and has run them twice, while B never ran.
  EXPECT_EQ(d.card.Axis(1).program, (std::vector<uint8_t>{'A', 10, 'G', 'L', 0, 0}));
  EXPECT_EQ(d.card.Axis(1).program_runs, 2);
  EXPECT_EQ(d.card.Axis(2).program_runs, 0);
  EXPECT_EQ(LineCount(d.st.ProgramTable), 0);
  EXPECT_EQ(d.st.AxisChoice, 1);
}

}  // namespace
}  // namespace tqr
