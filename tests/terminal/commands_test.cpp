// The terminal's commands: questions, checks, what goes to the card and what the
// status box then shows.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/detection.h"
#include "board/tracing_port_io.h"
#include "console/keys.h"
#include "terminal/terminal.h"
#include "terminal_support.h"

namespace tqr {
namespace {

using testing::TerminalStation;
using Strings = std::vector<std::string>;

// Status box rows.
constexpr int kBase = 4, kMax = 5, kAccl = 6, kDecel = 7, kNumber = 8, kPos = 9;

struct Shown {
  int row;
  const char* a;  // axis A's value in its picture
  const char* b;
};

struct Case {
  const char* what;
  std::function<void(Station&)> before;  // nullptr: axis A enabled, start values
  std::string key;
  Strings answers;  // each typed and ended with Enter
  bool asks_again;  // the last answer was refused and the question is up again
  Strings sent_a;   // commands the card carried out on axis A
  Strings sent_b;
  std::vector<Shown> shown;
};

void BothAxes(Station& st) {
  st.AxisB.Enabled = 1;
}

void Check(const Case& c) {
  SCOPED_TRACE(c.what);
  TerminalStation ts;
  if (c.before) c.before(ts.st);
  ts.t.console.Type(c.key);
  for (const std::string& answer : c.answers) ts.t.console.Line(answer);
  EXPECT_EQ(ts.Run(), Next::Stay) << "terminal mode is still running";
  EXPECT_EQ(ts.Asking(), c.asks_again);
  EXPECT_EQ(ts.Commands(1), c.sent_a);
  EXPECT_EQ(ts.Commands(2), c.sent_b);
  for (const Shown& s : c.shown) {
    EXPECT_EQ(ts.Value(s.row, 1), s.a) << "row " << s.row;
    EXPECT_EQ(ts.Value(s.row, 2), s.b) << "row " << s.row;
  }
}

TEST(TerminalCommands, RampsTakeOneTo127AndZeroLeavesThemAlone) {
  const Case cases[] = {
      {"A 0 ends with no change",
       nullptr,
       "A",
       {"0"},
       false,
       {},
       {},
       {{kAccl, "      10", "      10"}}},
      {"A 127", nullptr, "a", {"127"}, false, {"A 127"}, {}, {{kAccl, "     127", "      10"}}},
      {"A 128 asks again", nullptr, "A", {"128"}, true, {}, {}, {}},
      {"A -1 asks again", nullptr, "A", {"-1"}, true, {}, {}, {}},
      // 0.5 is kept as typed; the card and the box both get the half rounded to even.
      {"A 0.5", nullptr, "A", {"0.5"}, false, {"A 0"}, {}, {{kAccl, "       0", "      10"}}},
      {"A 2.5 on both axes",
       BothAxes,
       "A",
       {"2.5"},
       false,
       {"A 2"},
       {"A 2"},
       {{kAccl, "       2", "       2"}}},
      {"D 0 ends with no change",
       nullptr,
       "D",
       {"0"},
       false,
       {},
       {},
       {{kDecel, "      10", "      10"}}},
      {"D 127", nullptr, "d", {"127"}, false, {"D 127"}, {}, {{kDecel, "     127", "      10"}}},
      {"D 128 asks again", nullptr, "D", {"128"}, true, {}, {}, {}},
      {"D -1 asks again", nullptr, "D", {"-1"}, true, {}, {}, {}},
      {"D 0.5", nullptr, "D", {"0.5"}, false, {"D 0"}, {}, {{kDecel, "       0", "      10"}}},
      {"D after a refusal",
       nullptr,
       "D",
       {"300", "20"},
       false,
       {"D 20"},
       {},
       {{kDecel, "      20", "      10"}}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TerminalCommands, SpeedsAreCheckedAndSentAsThreeCodes) {
  const Case cases[] = {
      // 65535 Hz goes to the card as the top base speed, 20000 Hz.
      {"B 65535",
       nullptr,
       "B",
       {"65535"},
       false,
       {"B 254", "M 252", "F 4"},
       {},
       {{kBase, "   65535", "    1000"}, {kMax, "    5000", "    5000"}}},
      {"B 65536 asks again", nullptr, "B", {"65536"}, true, {}, {}, {}},
      {"B 0 ends", nullptr, "b", {"0"}, false, {}, {}, {{kBase, "    1000", "    1000"}}},
      {"B 400 on axis B only",
       [](Station& st) {
         st.AxisA.Enabled = 0;
         st.AxisB.Enabled = 1;
       },
       "B",
       {"400"},
       false,
       {},
       {"B 41", "M 252", "F 4"},
       {{kBase, "    1000", "     400"}}},
      {"M 20000",
       nullptr,
       "m",
       {"20000"},
       false,
       {"B 1", "M 252", "F 1"},
       {},
       {{kMax, "   20000", "    5000"}}},
      {"M 20001 asks again", nullptr, "M", {"20001"}, true, {}, {}, {}},
      {"M -5 asks again", nullptr, "M", {"-5"}, true, {}, {}, {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TerminalCommands, IndexNumberTakesZeroToTwoBytes) {
  const Case cases[] = {
      {"N empty gives 0 and sends it",
       nullptr,
       "N",
       {""},
       false,
       {"N 0"},
       {},
       {{kNumber, "+      0", "+    400"}}},
      {"N 65535",
       nullptr,
       "n",
       {"65535"},
       false,
       {"N 65535"},
       {},
       {{kNumber, "+  65535", "+    400"}}},
      {"N 65536 asks again", nullptr, "N", {"65536"}, true, {}, {}, {}},
      {"N -1 asks again", nullptr, "N", {"-1"}, true, {}, {}, {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TerminalCommands, HomeTakesType0Or1) {
  const Case cases[] = {
      // Homing takes the axis where the station cannot count.
      {"H 0", nullptr, "H", {"0"}, false, {"H 0"}, {}, {{kPos, "       ?", "       0"}}},
      {"H 1 on both", BothAxes, "h", {"1"}, false, {"H 1"}, {"H 1"}, {}},
      {"H 2 asks again", nullptr, "H", {"2"}, true, {}, {}, {}},
      {"H text counts as 0", nullptr, "H", {"soft"}, false, {"H 0"}, {}, {}},
      {"H empty ends", nullptr, "H", {""}, false, {}, {}, {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TerminalCommands, PositionMovesByTheDifference) {
  const auto at_250 = [](Station& st) { st.TerminalPosition = {250, 0}; };
  const Case cases[] = {
      {"P to the same position",
       nullptr,
       "P",
       {"0"},
       false,
       {"-", "N 0", "G"},
       {},
       {{kNumber, "-      0", "+    400"}, {kPos, "       0", "       0"}}},
      {"P to -400",
       nullptr,
       "p",
       {"-400"},
       false,
       {"-", "N 400", "G"},
       {},
       {{kNumber, "-    400", "+    400"}, {kPos, "    -400", "       0"}}},
      {"P forward from 250",
       at_250,
       "P",
       {"1000"},
       false,
       {"+", "N 750", "G"},
       {},
       {{kNumber, "+    750", "+    400"}, {kPos, "    1000", "       0"}}},
      {"P 65535 steps away",
       nullptr,
       "P",
       {"65535"},
       false,
       {"+", "N 65535", "G"},
       {},
       {{kPos, "   65535", "       0"}}},
      // The target goes out in whole steps: 65535.4 is 65535 of them, 65535.6 one more.
      {"P 65535.4 steps away",
       nullptr,
       "P",
       {"65535.4"},
       false,
       {"+", "N 65535", "G"},
       {},
       {{kPos, "   65535", "       0"}}},
      {"P 65535.6 steps away asks again", nullptr, "P", {"65535.6"}, true, {}, {}, {}},
      // The card takes two bytes of steps: the box must not show a place it never reaches.
      {"P beyond 65535 steps asks again", nullptr, "P", {"65536"}, true, {}, {}, {}},
      {"P too far for axis B is refused for both",
       [](Station& st) {
         st.AxisB.Enabled = 1;
         st.TerminalPosition = {-65000, 0};
       },
       "P",
       {"-65600"},
       true,
       {},
       {},
       {}},
      {"P empty ends", nullptr, "P", {""}, false, {}, {}, {{kPos, "       0", "       0"}}},
      {"P on both axes, each from its own position",
       [](Station& st) {
         st.AxisB.Enabled = 1;
         st.TerminalPosition = {100, -100};
       },
       "P",
       {"50"},
       false,
       {"-", "N 50", "G"},
       {"+", "N 150", "G"},
       {{kNumber, "-     50", "+    150"}, {kPos, "      50", "      50"}}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TerminalCommands, GoDirectionAndZeroAskNothing) {
  const auto minus = [](Station& st) { st.AxisA.Direction = 0; };
  const Case cases[] = {
      {"G minus from 0",
       minus,
       "G",
       {},
       false,
       {"G"},
       {},
       {{kNumber, "-    400", "+    400"}, {kPos, "    -400", "       0"}}},
      {"G plus", nullptr, "g", {}, false, {"G"}, {}, {{kPos, "     400", "       0"}}},
      {"+", minus, "+", {}, false, {"+"}, {}, {{kNumber, "+    400", "+    400"}}},
      {"-", nullptr, "-", {}, false, {"-"}, {}, {{kNumber, "-    400", "+    400"}}},
      {"Z",
       [](Station& st) {
         st.TerminalPosition = {250, 70};
       },
       "Z",
       {},
       false,
       {},
       {},
       {{kPos, "       0", "      70"}}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(TerminalCommands, AxisSelectTakesOneOrTwoLetters) {
  struct AxisCase {
    Strings answers;
    bool asks_again;
    float a, b;  // Enabled afterwards
    int heading_a, heading_b;
  };
  const AxisCase cases[] = {
      {{"ba"}, false, 1, 1, kRed, kRed},    {{"B"}, false, 0, 1, kBlack, kRed},
      {{"ab c"}, true, 1, 0, kRed, kBlack}, {{""}, true, 1, 0, kRed, kBlack},
      {{"1"}, false, 0, 0, kBlack, kBlack}, {{"ab c", "Ab"}, false, 1, 1, kRed, kRed},
      {{"A B"}, true, 1, 0, kRed, kBlack},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.answers.front());
    TerminalStation ts;
    ts.t.console.Type("X");
    for (const std::string& answer : c.answers) ts.t.console.Line(answer);
    ts.Run();
    EXPECT_EQ(ts.Asking(), c.asks_again);
    EXPECT_EQ(ts.st.AxisA.Enabled, c.a);
    EXPECT_EQ(ts.st.AxisB.Enabled, c.b);
    EXPECT_FALSE(ts.AnythingWritten());
    if (!c.asks_again) {
      EXPECT_EQ(ts.t.console.At(3, 2).fg, c.heading_a);
      EXPECT_EQ(ts.t.console.At(3, 21).fg, c.heading_b);
    }
  }
}

TEST(TerminalCommands, AxisSelectScreen) {
  TerminalStation ts;
  ts.t.console.Type("X").Type("ab");
  ts.Run();
  EXPECT_EQ(ts.t.console.RowText(18).substr(0, 37), "\xb3 AXIS SELECT                       \xb3");
  EXPECT_EQ(ts.t.console.RowText(19).substr(0, 37), "\xb3 ENTER THE ACTIVE AXES (i.e. AB)   \xb3");
  EXPECT_EQ(ts.t.console.RowText(20).substr(0, 37), "\xb3 ? ab                              \xb3");
}

TEST(TerminalCommands, GetInputsShowsTheCardsSixInputsAndWaitsForAKey) {
  TerminalStation ts;
  ts.st.AxisA.Enabled = 0;  // inputs belong to the card, not to an axis
  ts.t.card.SetInput(1, true);
  ts.t.card.SetInput(3, true);
  ts.t.card.SetInput(6, true);
  ts.t.console.Type("I");
  ts.Run();
  auto row = [&](int r) { return ts.t.console.RowText(r).substr(0, 37); };
  EXPECT_EQ(row(18), "\xb3 THE INPUTS READ: (0-OFF, 1-ON)    \xb3");
  EXPECT_EQ(row(19), "\xb3 I6:1 I5:0 I4:0 I3:1 I2:0 I1:1     \xb3");
  EXPECT_EQ(row(20), "\xb3 PRESS ANY KEY TO CONTINUE         \xb3");
  EXPECT_FALSE(ts.AnythingWritten());
  EXPECT_EQ(ts.trace.Lines().size(), 6u);  // the input port, once per input
  for (const std::string& line : ts.trace.Lines()) EXPECT_EQ(line.substr(0, 6), "in 306");

  // Any key, a function key too, goes back to the cycle, which draws the screen afresh.
  TerminalStation after_key;
  after_key.t.console.Type("I").Key(key::F(3));
  after_key.Run();
  EXPECT_FALSE(after_key.Asking());
  EXPECT_EQ(after_key.t.console.RowText(13).substr(0, 22), "ENTER COMMAND CHOICE: ");
}

TEST(TerminalCommands, SetOutputsChangesOnlyTheNamedOutputs) {
  struct OutputCase {
    Strings answers;
    bool asks_again;
    std::array<float, 6> states;
    const char* written;  // the output port write, or "" for none
  };
  const OutputCase cases[] = {
      {{"xx1x01"}, true, {1, 0, 0, 1, 1, 0}, ""},
      {{"XX1X01"}, false, {1, 0, 1, 1, 0, 1}, "out 307 2d"},
      {{"XX1X0"}, true, {1, 0, 0, 1, 1, 0}, ""},
      {{"XX1X012"}, true, {1, 0, 0, 1, 1, 0}, ""},
      {{"XX2X01"}, true, {1, 0, 0, 1, 1, 0}, ""},
      {{""}, false, {1, 0, 0, 1, 1, 0}, ""},
      {{"xx1x01", "000000"}, false, {0, 0, 0, 0, 0, 0}, "out 307 00"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.answers.front());
    TerminalStation ts;
    ts.st.AxisA.Enabled = 0;  // outputs belong to the card, not to an axis
    ts.st.OutputStates = {1, 0, 0, 1, 1, 0};
    ts.t.console.Type("O");
    for (const std::string& answer : c.answers) ts.t.console.Line(answer);
    ts.Run();
    EXPECT_EQ(ts.Asking(), c.asks_again);
    EXPECT_EQ(ts.st.OutputStates, c.states);
    const Strings expected = *c.written ? Strings{c.written} : Strings{};
    EXPECT_EQ(ts.trace.Lines(), expected);
  }
}

TEST(TerminalCommands, SetOutputsAsksBehindOutput) {
  TerminalStation ts;
  ts.t.console.Type("O").Type("1X");
  ts.Run();
  EXPECT_EQ(ts.t.console.RowText(18).substr(0, 37), "\xb3 ENTER 6 CHARACTERS (XX1X01)       \xb3");
  EXPECT_EQ(ts.t.console.RowText(19).substr(0, 37), "\xb3 0-OFF, 1-ON, X-NO CHANGE          \xb3");
  EXPECT_EQ(ts.t.console.RowText(20).substr(0, 37), "\xb3 OUTPUT ? 1X                       \xb3");
}

// With no axis enabled the questions are still put and checked, but nothing changes
// and nothing is sent.
TEST(TerminalCommands, NoAxisEnabledSendsNothing) {
  const struct {
    const char* key;
    Strings answers;
  } cases[] = {
      {"A", {"50"}},  {"B", {"400"}}, {"D", {"50"}}, {"M", {"9000"}}, {"N", {"7"}}, {"H", {"1"}},
      {"P", {"300"}}, {"G", {}},      {"+", {}},     {"-", {}},       {"Z", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    TerminalStation ts;
    ts.st.AxisA.Enabled = 0;
    ts.st.TerminalPosition = {5, 6};
    const AxisSettings a = ts.st.AxisA;
    const AxisSettings b = ts.st.AxisB;
    ts.t.console.Type(c.key);
    for (const std::string& answer : c.answers) ts.t.console.Line(answer);
    ts.Run();
    EXPECT_FALSE(ts.Asking());
    EXPECT_TRUE(ts.trace.Lines().empty());
    EXPECT_EQ(ts.st.AxisA, a);
    EXPECT_EQ(ts.st.AxisB, b);
    EXPECT_EQ(ts.st.TerminalPosition, (std::array<float, 2>{5, 6}));
  }
  // The checks still apply.
  TerminalStation ts;
  ts.st.AxisA.Enabled = 0;
  ts.t.console.Type("A").Line("128");
  ts.Run();
  EXPECT_TRUE(ts.Asking());
}

TEST(TerminalCommands, TextThatIsNoNumberBringsRedoFromStartInsideTheBox) {
  TerminalStation ts;
  ts.t.console.Type("A").Line("fast").Type("3");
  ts.Run();
  auto row = [&](int r) { return ts.t.console.RowText(r).substr(0, 37); };
  EXPECT_EQ(row(18), "\xb3 ACCELERATION  1-SLOW  127-FAST    \xb3");
  EXPECT_EQ(row(19), "\xb3 ENTER A VALUE (1-127): ? 3        \xb3");
  EXPECT_EQ(row(20), "\xb3 Redo from start                   \xb3");
  EXPECT_TRUE(ts.Commands(1).empty());

  TerminalStation answered;
  answered.t.console.Type("A").Line("fast").Line("3");
  answered.Run();
  EXPECT_FALSE(answered.Asking());
  EXPECT_EQ(answered.Commands(1), Strings{"A 3"});
  EXPECT_EQ(answered.Value(kAccl, 1), "       3");
}

TEST(TerminalCycle, OtherKeysAreIgnoredWithoutARedraw) {
  TerminalStation quiet;
  quiet.Run();
  TerminalStation ts;
  ts.t.console.Keys({key::F(1), key::F(10), key::kHome, "q", "S", "7", " ", key::kBackspace});
  ts.Run();
  EXPECT_EQ(ts.t.console.Version(), quiet.t.console.Version()) << "the screen was drawn once";
  EXPECT_EQ(testing::Utf8Screen(ts.t.console), testing::Utf8Screen(quiet.t.console));
  EXPECT_TRUE(ts.trace.Lines().empty());
  EXPECT_EQ(ts.t.console.Pending(), 0u);
}

TEST(TerminalCycle, EscapeOrEnterRedrawsMainModeAndTheValuesStay) {
  for (const std::string& leave : {key::kEscape, key::kEnter}) {
    TerminalStation ts;
    ts.t.console.Type("N").Line("123").Type("G").Key(leave);
    EXPECT_EQ(ts.Run(), Next::MainMode);
    EXPECT_EQ(ts.t.console.RowText(1).substr(12, 9), "BRENTLOWE");
    EXPECT_FALSE(ts.t.console.CursorVisible());
    // The values outlive terminal mode: back in, the box shows them again.
    ts.Run();
    EXPECT_EQ(ts.Value(kNumber, 1), "+    123");
    EXPECT_EQ(ts.Value(kPos, 1), "     123");
    EXPECT_EQ(ts.Commands(1), (Strings{"N 123", "G"}));
  }
}

// A command stops at the first byte an axis does not take and names that axis in the
// prompt box until a key; the box keeps, for that axis, the values it last took, and
// an axis after it gets nothing.
TEST(TerminalCommands, AnAxisThatDoesNotAnswerIsNamedAndKeepsItsValues) {
  struct NoAnswerCase {
    const char* key;
    Strings answers;
    int row;             // the status box row the command changes
    const char* a_took;  // axis A's value there when A takes the command
  };
  const NoAnswerCase cases[] = {
      {"A", {"50"}, kAccl, "      50"},   {"D", {"60"}, kDecel, "      60"},
      {"B", {"400"}, kBase, "     400"},  {"M", {"9000"}, kMax, "    9000"},
      {"N", {"12"}, kNumber, "+     12"}, {"-", {}, kNumber, "-    400"},
      {"G", {}, kPos, "     400"},        {"P", {"100"}, kPos, "     100"},
      {"H", {"1"}, kPos, "       ?"},
  };
  for (const NoAnswerCase& c : cases) {
    SCOPED_TRACE(c.key);
    // Neither axis answers: A is named and B is not tried.
    testing::EmptySlot slot;
    testing::TestStation t(&slot);
    TracingPortIo trace(slot);
    Station st(t.console, t.clock, trace, t.printer, t.dir.path());
    st.AxisB.Enabled = 1;
    const AxisSettings before = st.AxisA;
    t.console.Type(c.key);
    for (const std::string& answer : c.answers) t.console.Line(answer);
    const double start = t.clock.Peek();
    t.RunUntilIdle([&] { RunTerminal(st); });
    EXPECT_LT(t.clock.Peek() - start, 3.0);
    EXPECT_EQ(t.console.RowText(18).substr(0, 37), "\xb3 AXIS A DOES NOT ANSWER            \xb3");
    EXPECT_EQ(t.console.RowText(20).substr(0, 37), "\xb3 PRESS ANY KEY TO CONTINUE         \xb3");
    EXPECT_EQ(st.AxisA, before);
    EXPECT_EQ(st.AxisB, (AxisSettings{.Enabled = 1}));
    EXPECT_EQ(st.TerminalPosition, (std::array<float, 2>{0, 0}));
    for (const std::string& line : trace.Lines())
      EXPECT_EQ(line.rfind("out 305", 0), std::string::npos) << "axis B gets nothing";

    // Only axis A answers: it takes the command, B keeps its values; after a key the
    // cycle draws the box again.
    TerminalStation ts;
    ts.t.card.SetFitted(FittedAxes::kA);
    ts.st.AxisB.Enabled = 1;
    ts.t.console.Type(c.key);
    for (const std::string& answer : c.answers) ts.t.console.Line(answer);
    ts.t.console.Type("x");
    ts.Run();
    EXPECT_EQ(ts.t.console.RowText(13).substr(0, 22), "ENTER COMMAND CHOICE: ");
    EXPECT_EQ(ts.Value(c.row, 1), c.a_took);
    EXPECT_EQ(ts.st.AxisB, (AxisSettings{.Enabled = 1}));
    EXPECT_EQ(ts.st.TerminalPosition[1], 0);
    EXPECT_EQ(ts.t.console.Pending(), 0u) << "the key was taken by the message";
  }
  // A busy axis does not take a second G: the box keeps the position of the first.
  TerminalStation ts;
  ts.t.console.Type("N").Line("20000").Type("G").Type("G").Type("x");
  ts.Run();
  EXPECT_EQ(ts.Commands(1), (Strings{"N 20000", "G"}));
  EXPECT_EQ(ts.Value(kPos, 1), "   20000");
}

// Only an axis the card search found is called busy when it does not take a byte; one
// that was never seen does not answer, moving or not.
TEST(TerminalCommands, AFoundAxisBusyWithAMoveIsBusyNotAbsent) {
  const struct {
    float detection_code;
    const char* message;
  } cases[] = {
      {kBothAxes, "\xb3 AXIS B BUSY                       \xb3"},
      {kAxisAOnly, "\xb3 AXIS B DOES NOT ANSWER            \xb3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TerminalStation ts;
    ts.st.DetectionCode = c.detection_code;
    ts.st.AxisA.Enabled = 0;
    ts.st.AxisB.Enabled = 1;
    ts.t.console.Type("N").Line("20000").Type("G").Type("G");
    ts.Run();
    ASSERT_TRUE(ts.t.card.Moving(2));
    EXPECT_EQ(ts.t.console.RowText(18).substr(0, 37), c.message);
    EXPECT_EQ(ts.Commands(2), (Strings{"N 20000", "G"}));
  }
}

// The card is sent whole steps; the position kept is where those steps take the axis.
TEST(TerminalCommands, ThePositionIsKeptInTheWholeStepsSent) {
  struct StepsCase {
    const char* what;
    std::vector<std::pair<std::string, Strings>> commands;  // key and answers
    float position;
  };
  const StepsCase cases[] = {
      {"N 1.5 and four G", {{"N", {"1.5"}}, {"G", {}}, {"G", {}}, {"G", {}}, {"G", {}}}, 8},
      {"N 2.5 and two G", {{"N", {"2.5"}}, {"G", {}}, {"G", {}}}, 4},
      {"P 2.5, then P 5.5", {{"P", {"2.5"}}, {"P", {"5.5"}}}, 6},
      {"P 3.4 and N 0.6 minus G", {{"P", {"3.4"}}, {"N", {"0.6"}}, {"-", {}}, {"G", {}}}, 2},
      {"P -1.5 then G", {{"P", {"-1.5"}}, {"G", {}}}, -4},
  };
  for (const StepsCase& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalStation ts;
    for (const auto& [key, answers] : c.commands) {
      ts.t.console.Type(key);
      for (const std::string& answer : answers) ts.t.console.Line(answer);
    }
    ts.Run();
    EXPECT_EQ(ts.st.TerminalPosition[0], c.position);
    ts.t.clock.Advance(10);  // let the last move end
    EXPECT_EQ(ts.t.card.Axis(1).position, c.position) << "the box shows where the axis is";
  }
}

}  // namespace
}  // namespace tqr
