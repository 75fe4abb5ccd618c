// Jog, jog step, teach and repeat in terminal mode, on the scripted console and the
// simulated card.
#include "terminal/jog.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/keys.h"
#include "execution/host_run.h"
#include "execution/preview.h"
#include "terminal/teach.h"
#include "terminal/terminal.h"
#include "terminal_support.h"

namespace tqr {
namespace {

using testing::TerminalStation;
using Strings = std::vector<std::string>;

// Status box rows.
constexpr int kNumber = 8, kPos = 9;

// Not a key: the moves under way end meanwhile.
const std::string kMeanwhile = "\x01meanwhile";

// A terminal station whose clock stands still but for kMeanwhile, which lets a
// minute pass.
struct JogStation : TerminalStation {
  // The step of 0 keeps time from passing on its own, so a move started by a jog stays under way
  // until a kMeanwhile entry advances the clock by 60; the hook returns true only for that entry,
  // so every other key still reaches the console script.
  JogStation() {
    t.clock.SetStep(0);
    t.console.SetKeyHook([this](std::string_view key) {
      if (key != kMeanwhile) return false;
      t.clock.Advance(60);
      return true;
    });
  }
  // Keys are queued in order before Run, so a test lays out the whole session, kMeanwhile pauses
  // included, first.
  void Press(const Strings& keys) {
    for (const std::string& key : keys) t.console.Key(key);
  }
  // Text in the prompt box at `row`, from column 3.
  std::string BoxText(int row) const {
    // Columns 3 to 36 sit inside the prompt box's borders, which are at columns 1 and 37.
    const std::string text = t.console.RowText(row).substr(2, 34);
    // Trailing blanks are cut; a row of only blanks gives npos, and npos + 1 wraps to 0, so the
    // result is "".
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  long CardPosition(int axis) { return t.card.Axis(axis).position; }
  // Counts only port writes ("out " at the start of a trace line); reads are ignored, so refused
  // jogs that only read the status leave the count unchanged.
  int Writes() const {
    int n = 0;
    for (const std::string& line : trace.Lines()) n += line.rfind("out ", 0) == 0;
    return n;
  }
};

const std::string kRight = key::kRight, kLeft = key::kLeft, kUp = key::kUp, kDown = key::kDown;
const std::string kPgUp = key::kPageUp, kPgDn = key::kPageDown;

// The step ladder is 1, 10, 100, 1000 and starts at 10. In the last case Right moves A +10, Page
// Up sets 100, Left brings A to -90, Up moves B +100, two Page Downs set 1, and Up brings B to
// 101. NUMBER shows each axis's last jog, so A reads "-    100".
TEST(Jog, ArrowsMoveTheirAxisByTheStepAndTheBoxAndCardAgree) {
  struct Case {
    const char* what;
    bool only_b_chosen = false;  // X chose axis B alone
    Strings keys;
    const char* jog_line;
    const char* number_a;  // the status box's NUMBER row
    const char* number_b;
    long a;  // the box's position and the card's
    long b;
  };
  const Case cases[] = {
      {.what = "Right",
       .keys = {kRight},
       .jog_line = "JOG STEP 10   A +10",
       .number_a = "+     10",
       .number_b = "+    400",
       .a = 10,
       .b = 0},
      {.what = "Left",
       .keys = {kLeft},
       .jog_line = "JOG STEP 10   A -10",
       .number_a = "-     10",
       .number_b = "+    400",
       .a = -10,
       .b = 0},
      {.what = "Up moves B whatever X chose",
       .keys = {kUp},
       .jog_line = "JOG STEP 10   B +10",
       .number_a = "+    400",
       .number_b = "+     10",
       .a = 0,
       .b = 10},
      {.what = "Down",
       .keys = {kDown},
       .jog_line = "JOG STEP 10   B -10",
       .number_a = "+    400",
       .number_b = "-     10",
       .a = 0,
       .b = -10},
      {.what = "Right moves A with only B chosen",
       .only_b_chosen = true,
       .keys = {kRight},
       .jog_line = "JOG STEP 10   A +10",
       .number_a = "+     10",
       .number_b = "+    400",
       .a = 10,
       .b = 0},
      {.what = "Page Up to 100",
       .keys = {kPgUp, kRight},
       .jog_line = "JOG STEP 100   A +100",
       .number_a = "+    100",
       .number_b = "+    400",
       .a = 100,
       .b = 0},
      {.what = "Page Up stops at 1000",
       .keys = {kPgUp, kPgUp, kPgUp, kUp},
       .jog_line = "JOG STEP 1000   B +1000",
       .number_a = "+    400",
       .number_b = "+   1000",
       .a = 0,
       .b = 1000},
      {.what = "Page Down stops at 1",
       .keys = {kPgDn, kPgDn, kDown},
       .jog_line = "JOG STEP 1   B -1",
       .number_a = "+    400",
       .number_b = "-      1",
       .a = 0,
       .b = -1},
      {.what = "jogs add up on both axes",
       .keys = {kRight, kMeanwhile, kPgUp, kLeft, kMeanwhile, kUp, kMeanwhile, kPgDn, kPgDn, kUp},
       .jog_line = "JOG STEP 1   B +1",
       .number_a = "-    100",
       .number_b = "+      1",
       .a = -90,
       .b = 101},
  };
  // Each case gets a fresh station, so no step, position or busy state carries over from the one
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JogStation js;
    // Switching X's choice to B alone shows that the arrows pick their axis themselves.
    if (c.only_b_chosen) {
      js.st.AxisA.Enabled = 0;
      js.st.AxisB.Enabled = 1;
    }
    js.Press(c.keys);
    // A last kMeanwhile lets the final move end, so the card's position can be compared with the
    // box.
    js.Press({kMeanwhile});
    EXPECT_EQ(js.Run(), Next::Stay);
    EXPECT_EQ(js.BoxText(18), c.jog_line);
    EXPECT_EQ(js.Value(kNumber, 1), c.number_a);
    EXPECT_EQ(js.Value(kNumber, 2), c.number_b);
    EXPECT_EQ(js.st.TerminalPosition[0], c.a);
    EXPECT_EQ(js.st.TerminalPosition[1], c.b);
    EXPECT_EQ(js.CardPosition(1), c.a) << "the card went where the box says";
    EXPECT_EQ(js.CardPosition(2), c.b);
    // The POS row right-aligns the position in 8 columns, e.g. -90 becomes five blanks and "-90".
    EXPECT_EQ(js.Value(kPos, 1),
              std::string(8 - std::to_string(c.a).size(), ' ') + std::to_string(c.a));
  }
}

TEST(Jog, TheStepAloneShowsTheStepAndSendsNothing) {
  JogStation js;
  js.Press({kPgUp});
  js.Run();
  EXPECT_EQ(js.BoxText(18), "JOG STEP 100");
  EXPECT_FALSE(js.AnythingWritten());
}

// At step 1000 the Right move is still under way when Left comes, because the clock stands still.
// Left is refused with a BUSY line, and nothing more goes to axis A.
TEST(Jog, AJogWhileItsAxisMovesIsRefusedAndSendsNothing) {
  JogStation js;
  js.Press({kPgUp, kPgUp, kRight, kLeft});
  js.Run();
  EXPECT_EQ(js.BoxText(18), "JOG STEP 1000   A +1000");
  EXPECT_EQ(js.BoxText(19), "AXIS A BUSY");
  EXPECT_EQ(js.Commands(1), (Strings{"+", "N 1000", "G"}));
  EXPECT_EQ(js.st.TerminalPosition[0], 1000);
  // The other axis is free meanwhile.
  js.Press({kUp, kMeanwhile});
  js.Run();
  EXPECT_EQ(js.BoxText(19), "");
  // Up at step 1000 would move B by 1000, yet B ends at 10, so the box's step shown earlier is not
  // what this checks; the check is only that B moved while A was busy.
  EXPECT_EQ(js.CardPosition(2), 10);
  EXPECT_EQ(js.CardPosition(1), 1000);
}

// The card's commands for twenty presses must equal those for one: "+", "N 10", "G" once, and the
// position advances by 10 only.
TEST(Jog, TwentyAutoRepeatedPressesDuringOneMoveSendOneMove) {
  JogStation one;
  one.Press({kRight});
  one.Run();
  JogStation held;
  held.Press(Strings(20, kRight));
  held.Run();
  EXPECT_EQ(held.Writes(), one.Writes()) << "refused presses only read the status";
  EXPECT_EQ(held.Commands(1), (Strings{"+", "N 10", "G"}));
  EXPECT_EQ(held.st.TerminalPosition[0], 10);
  EXPECT_EQ(held.BoxText(19), "AXIS A BUSY");
}

// With only axis B fitted, a jog on A cannot complete its handshake, and TerminalPosition must
// stay at 0.
TEST(Jog, AnAxisThatDoesNotAnswerIsNamedAndKeepsItsPosition) {
  JogStation js;
  js.t.card.SetFitted(FittedAxes::kB);
  // The JogStation clock otherwise stands still, so the handshake's limits would never expire.
  js.t.clock.SetStep(0.001);  // the handshake's time limits run out
  js.Press({kRight});
  js.Run();
  EXPECT_NE(js.t.console.RowText(18).find("AXIS A DOES NOT ANSWER"), std::string::npos);
  EXPECT_EQ(js.st.TerminalPosition[0], 0);
}

// R repeats the last command with the value it used. After G with the start count of 400, a second
// G brings A to 800. After P 30 the repeat aims at 30 again from 30, so it sends "-", "N 0", "G",
// as P does for no difference.
TEST(Jog, RepeatDoesTheLastCommandAgainWithItsValue) {
  struct Case {
    const char* what;
    Strings keys;
    Strings sent_a;
    long a;
  };
  const Case cases[] = {
      {"nothing to repeat yet", {"R"}, {}, 0},
      {"a jog", {kRight, kMeanwhile, "r"}, {"+", "N 10", "G", "+", "N 10", "G"}, 20},
      {"N with its count", {"N", "5", "0", key::kEnter, "R"}, {"N 50", "N 50"}, 0},
      {"G", {"G", kMeanwhile, "R"}, {"G", "G"}, 800},
      // The target is where the axis is now: a move of no steps, as P would send it.
      {"P to the same target",
       {"P", "3", "0", key::kEnter, kMeanwhile, "R"},
       {"+", "N 30", "G", "-", "N 0", "G"},
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JogStation js;
    js.Press(c.keys);
    js.Run();
    EXPECT_EQ(js.Commands(1), c.sent_a);
    EXPECT_EQ(js.st.TerminalPosition[0], c.a);
  }
}

// Joins each line as its mnemonic, a blank and Param1 when Param1 is not empty, then "; ". A line
// with no parameter gives "GO; ".
std::string Written(const std::vector<ProgramLine>& lines) {
  std::string out;
  for (const ProgramLine& line : lines)
    out += line.Mnemonic + (line.Param1.empty() ? "" : " " + line.Param1) + "; ";
  return out;
}

// An axis whose position is unknown, or below 0, gets no lines and a not_taught message instead.
// An AXIS line comes first when the taught axes differ from the choice. A closing AXIS line
// restores the choice, except where it is empty and the taught axes stay chosen.
TEST(Teach, LinesTakeTheKnownAxesThereAndLeaveTheAxisChoice) {
  struct Case {
    const char* what;
    std::array<TaughtAxis, 2> axes;
    const char* choice;
    const char* lines;
    std::array<const char*, 2> not_taught = {"", ""};
  };
  const Case cases[] = {
      {.what = "A alone, A chosen",
       .axes = {{{.position = 1200}, {.known = false}}},
       .choice = "A",
       .lines = "POS 1200; GO; FNSH; ",
       .not_taught = {"", "B NOT TAUGHT: POSITION UNKNOWN"}},
      {.what = "A alone, B chosen",
       .axes = {{{.position = 1200}, {.known = false}}},
       .choice = "B",
       .lines = "AXIS A; POS 1200; GO; FNSH; AXIS B; ",
       .not_taught = {"", "B NOT TAUGHT: POSITION UNKNOWN"}},
      {.what = "both at different positions",
       .axes = {{{.position = 300}, {.position = 700}}},
       .choice = "A",
       .lines = "POS 300; GO; FNSH; AXIS B; POS 700; GO; FNSH; AXIS A; "},
      {.what = "both at one position",
       .axes = {{{.position = 500}, {.position = 500}}},
       .choice = "AB",
       .lines = "POS 500; GO; FNSH; "},
      {.what = "both at one position, A chosen",
       .axes = {{{.position = 500}, {.position = 500}}},
       .choice = "A",
       .lines = "AXIS AB; POS 500; GO; FNSH; AXIS A; "},
      {.what = "no axis chosen: the taught ones stay chosen",
       .axes = {{{.position = 5}, {.position = 6}}},
       .choice = "",
       .lines = "AXIS A; POS 5; GO; FNSH; AXIS B; POS 6; GO; FNSH; "},
      {.what = "no POS carries a position below 0",
       .axes = {{{.position = -5}, {.position = 40}}},
       .choice = "AB",
       .lines = "AXIS B; POS 40; GO; FNSH; AXIS AB; ",
       .not_taught = {"A NOT TAUGHT: -5 PAST 0-65535", ""}},
      {.what = "both unknown",
       .axes = {{{.known = false}, {.known = false}}},
       .choice = "A",
       .lines = "",
       .not_taught = {"A NOT TAUGHT: POSITION UNKNOWN", "B NOT TAUGHT: POSITION UNKNOWN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Teaching t = TeachLines(c.axes, c.choice);
    EXPECT_EQ(Written(t.lines), c.lines);
    EXPECT_EQ(t.not_taught[0], c.not_taught[0]);
    EXPECT_EQ(t.not_taught[1], c.not_taught[1]);
  }
}

// Breakpoint defaults to false and param1 to "", so short rows like {"QUIT"} stay readable.
struct Row {
  const char* mnemonic;
  const char* param1 = "";
  bool breakpoint = false;
};

void Program(Station& st, const std::vector<Row>& rows) {
  for (size_t n = 0; n < rows.size(); ++n) {
    ProgramLine& line = st.ProgramTable[static_cast<int>(n) + 1];
    line.Mnemonic = rows[n].mnemonic;
    line.Param1 = rows[n].param1;
    line.Breakpoint = rows[n].breakpoint;
  }
}

TEST(Teach, TInsertsAtTheCurrentLineWhichMovesDownWithItsBreakpoint) {
  JogStation js;
  Program(js.st, {{"ACCL", "5"}, {"AXIS", "b"}, {"WAIT", "1"}, {"DECL", "7", true}, {"QUIT"}});
  js.st.CurrentLine = 4;
  js.st.WindowRow = 4;
  js.st.TerminalPosition = {20, 30};
  js.Press({"T"});
  js.Run();
  // The choice at line 4 is B, from line 2.
  EXPECT_EQ(js.BoxText(19), "TAUGHT LINES 4-11");
  EXPECT_EQ(js.BoxText(18), "JOG STEP 10");
  // The pointer range [4, 12) takes the eight inserted lines, 4 to 11.
  std::vector<ProgramLine> taught(&js.st.ProgramTable[4], &js.st.ProgramTable[12]);
  EXPECT_EQ(Written(taught), "AXIS A; POS 20; GO; FNSH; AXIS B; POS 30; GO; FNSH; ");
  EXPECT_EQ(js.st.ProgramTable[12].Mnemonic, "DECL");
  EXPECT_TRUE(js.st.ProgramTable[12].Breakpoint);
  EXPECT_EQ(js.st.ProgramTable[13].Mnemonic, "QUIT");
  EXPECT_EQ(js.st.CurrentLine, 12);
  EXPECT_EQ(js.st.WindowRow, 10);
  EXPECT_FALSE(js.AnythingWritten()) << "teaching moves nothing";
}

// Teaching is one step to undo, and the jumps behind the taught lines follow them.
TEST(Teach, TaughtLinesAreOneStepToUndoAndJumpsFollowThem) {
  JogStation js;
  Program(js.st, {{"ACCL", "5"}, {"GOTO", "3"}, {"QUIT"}});
  const ProgramTable before = js.st.ProgramTable;
  js.st.CurrentLine = 2;
  js.st.AxisA.Enabled = 1;
  js.st.AxisB.Enabled = 0;
  js.st.TerminalPosition = {40, 0};
  js.Press({"T"});
  js.Run();
  const int taught = js.st.CurrentLine - 2;
  ASSERT_GT(taught, 0);
  EXPECT_EQ(js.st.ProgramTable[2 + taught].Mnemonic, "GOTO");
  EXPECT_EQ(js.st.ProgramTable[2 + taught].Param1, std::to_string(3 + taught))
      << "the GOTO still names the QUIT";
  EXPECT_EQ(js.BoxText(20), "1 JUMP FOLLOWED ITS LINE");
  ASSERT_EQ(js.st.History.UndoSteps(), 1u);
  // One undo must bring back every row exactly, the shifted GOTO included.
  js.st.History.Undo(js.st.ProgramTable);
  EXPECT_TRUE(js.st.ProgramTable.rows == before.rows);
}

TEST(Teach, AFullProgramTakesNoLines) {
  JogStation js;
  for (int n = 1; n <= kMaxProgramLines - 2; ++n) js.st.ProgramTable[n].Mnemonic = "WAIT";
  const ProgramTable before = js.st.ProgramTable;
  js.Press({"t"});
  js.Run();
  EXPECT_EQ(js.BoxText(19), "PROGRAM FULL - 1000 LINES");
  EXPECT_TRUE(js.st.ProgramTable.rows == before.rows);
}

TEST(Teach, TheTaughtProgramRunFromThePcBringsTheAxesThere) {
  JogStation js;
  // At step 1000, Right brings A to 1000. At step 100, Right brings it to 1100 and three Ups bring
  // B to 300, which T teaches. Left and Down then leave the axes at 1000 and 200.
  js.st.DetectionCode = 2;  // both axes, as start-up found them
  js.Press({kPgUp, kPgUp, kRight, kMeanwhile, kPgDn, kRight, kMeanwhile});
  js.Press({kUp, kMeanwhile, kUp, kMeanwhile, kUp, kMeanwhile, "T"});
  js.Press({kLeft, kDown, kMeanwhile});  // away again
  js.Run();
  ASSERT_EQ(js.BoxText(18), "JOG STEP 100   B -100");
  EXPECT_EQ(js.CardPosition(1), 1000);
  EXPECT_EQ(js.CardPosition(2), 200);

  // The eight taught lines sit at 1 to 8. The default choice is A, so the AXIS lines appear only
  // around B's part.
  EXPECT_EQ(Written({&js.st.ProgramTable[1], &js.st.ProgramTable[9]}),
            "POS 1100; GO; FNSH; AXIS B; POS 300; GO; FNSH; AXIS A; ");
  const PreviewResult preview = PreviewProgram(js.st, StationCard(js.st));
  EXPECT_EQ(preview.end, PreviewEnd::kEnd);
  EXPECT_EQ(preview.end_position, (std::array<long, 2>{1100, 300}));
  // Any check the preview raises fails the test, with its text.
  for (const CheckEntry& e : preview.checks) ADD_FAILURE() << CheckLineText(e);
  EXPECT_EQ(preview.end_line, 0);

  js.st.CurrentLine = 1;
  // A small nonzero step lets the clock advance while FNSH waits on the card; with the step of 0,
  // time would stand still there.
  js.t.clock.SetStep(0.001);  // the run's FNSH waits out the moves
  EXPECT_EQ(HostRun(js.st), Next::MainMode);
  // The extra minute makes sure both moves have ended before the card's positions are read.
  js.t.clock.Advance(60);
  EXPECT_EQ(js.CardPosition(1), 1100);
  EXPECT_EQ(js.CardPosition(2), 300);
  EXPECT_EQ(js.st.AxisA.Enabled, 1) << "the run leaves axis A chosen, as before";
  EXPECT_EQ(js.st.AxisB.Enabled, 0);
}

}  // namespace
}  // namespace tqr
