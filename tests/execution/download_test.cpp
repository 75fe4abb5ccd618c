// Downloading the program: offsets, header, translation of every mnemonic, the axis
// question and the refusal of a program the card cannot address.
#include "execution/download.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/axis_parameters.h"
#include "board/board_support.h"
#include "board/detection.h"
#include "board/motion.h"
#include "download_station.h"
#include "editor/editor_support.h"
#include "execution/board_execution.h"
#include "program/command_set.h"
#include "station/frame.h"

namespace tqr {
namespace {

using testing::BytesTo;
using testing::DownloadStation;
using Bytes = std::vector<int>;
using testing::kCommandA;
using testing::kCommandB;
using testing::OptionMenuBox;
using Lines = std::vector<testing::Line>;

// The speed command's three bytes for a base and a maximum speed.
Bytes Speeds(float base_hz, float max_hz) {
  const SpeedCodes codes = SpeedsToCodes(base_hz, max_hz);
  return {'B', codes.base_code, 'M', codes.max_code, 'F', codes.divider};
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Downloads to axis A; the program's rows beyond it are set by `extra_rows`.
struct TraceCase {
  const char* what;
  Lines program;
  std::vector<std::string> offsets;  // BoardOffset of lines 1 to N afterwards
  Bytes sent;                        // to axis A's command port, in order
  std::vector<std::pair<int, std::string>> extra_rows = {};  // row, BoardOffset
};

TEST(SendProgram, SendsTheHeaderAndTranslatesEveryLine) {
  const TraceCase cases[] = {
      {"empty program", {}, {}, {'E', 0, 255}},
      {"ACCL 10, GO, GOTO 1",
       {{"ACCL", "10"}, {"GO"}, {"GOTO", "1"}},
       {" 0", " 2", " 3"},
       {'E', 0, 5, 'A', 10, 'G', 'L', 0, ',', 0}},
      {"LOOP to line 2 five times",
       {{"ACCL", "10"}, {"HOME", "1"}, {"GO"}, {"LOOP", "2", "5"}},
       {" 0", " 2", " 4", " 5"},
       {'E', 0, 7, 'A', 10, 'H', 1, 'G', 'L', 5, ',', 2}},
      {"FNSH, AXIS, UNIT, lower case and unknown lines take no memory",
       {{"GO"},
        {"FNSH"},
        {"AXIS", "1"},
        {"UNIT", "2"},
        {"go"},
        {"JUMP", "1"},
        {"DIR+"},
        {"GOTO", "2"},
        {"GOTO", "6"}},
       {" 0", " 1", " 1", " 1", " 1", " 1", " 1", " 2", " 5"},
       {'E', 0, 7, 'G', '+', 'L', 0, ',', 1, 'L', 0, ',', 1}},
      {"jumps past the last line and to no row at all",
       {{"GOTO", "8"},
        {"GOTO", "9"},
        {"GOTO", "0"},
        {"GOTO", "1001"},
        {"GOTO", "-3"},
        {"GOTO", "1.6"},
        {"GOTO", "1000.4"}},
       {" 0", " 3", " 6", " 9", " 12", " 15", " 18"},
       {'E', 0,   20, 'L', 0, ',', 40, 'L', 0, ',', 0, 'L', 0, ',', 0, 'L',
        0,   ',', 0,  'L', 0, ',', 0,  'L', 0, ',', 3, 'L', 0, ',', 44},
       {{8, " 40"}, {9, ""}, {1000, " 300"}}},
      {"BASE then MAX carry the other speed of the pair",
       {{"BASE", "2000"}, {"MAX", "8000"}},
       {" 0", " 6"},
       Join({{'E', 0, 11}, Speeds(2000, 5000), Speeds(2000, 8000)})},
      {"operands of OUT, INPT, UNTL and WAIT",
       {{"OUT", "101010"},
        {"INPT", "10001X", "1"},
        {"UNTL", "11XXXX", "1"},
        {"WAIT", "300"},
        {"NUM", "400"},
        {"POS", "258"},
        {"HOME", "0"},
        {"DECL", "300"}},
       {" 0", " 3", " 6", " 8", " 11", " 14", " 17", " 19"},
       {'E', 0, 20,  'O', 146, 138, 'I', 17, ',', 0, 'E', 11, 'E',
        44,  1, 'N', 144, 1,   'P', 2,   1,  'H', 0, 'D', 44}},
      {"QUIT, SETZ and the directions",
       {{"QUIT"}, {"SETZ"}, {"DIR-"}, {"DIR+"}},
       {" 0", " 1", " 2", " 3"},
       {'E', 0, 3, 'Q', 'Z', '-', '+'}},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.what);
    DownloadStation d;
    d.Program(c.program);
    for (const auto& [row, offset] : c.extra_rows) d.st.ProgramTable[row].BoardOffset = offset;
    d.st.AxisChoice = 1;
    ASSERT_TRUE(d.SendAllTheSame(""));
    EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandA), c.sent);
    EXPECT_TRUE(BytesTo(d.trace.Lines(), kCommandB).empty());
    for (size_t n = 0; n < c.offsets.size(); ++n) {
      EXPECT_EQ(d.st.ProgramTable[n + 1].BoardOffset, c.offsets[n]) << "line " << n + 1;
    }
  }
}

// The card stores what the header announced: every command takes its length in memory,
// as the command set gives it, whatever the download sends for it.
TEST(SendProgram, EveryCommandFillsItsLengthOfCardMemory) {
  for (const Command& command : kCommands) {
    SCOPED_TRACE(std::string(command.mnemonic));
    DownloadStation d;
    d.Program({testing::SampleLine(command)});
    d.st.AxisChoice = 2;
    ASSERT_TRUE(d.SendAllTheSame(""));
    const size_t length = static_cast<size_t>(command.bytes);
    EXPECT_EQ(d.card.Axis(2).program.size(), length);
    if (length == 0) continue;
    EXPECT_EQ(d.card.Axis(2).commands.front(), "E 0 " + std::to_string(length - 1));
    EXPECT_EQ(d.card.Axis(2).commands.size(), 1u) << "nothing of the program is carried out";
  }
}

TEST(SendProgram, EachDownloadStartsFromTheSameSpeedPair) {
  DownloadStation d;
  d.Program({{"MAX", "8000"}, {"BASE", "2000"}});
  d.st.AxisChoice = 1;
  const Bytes once = Join({{'E', 0, 11}, Speeds(1000, 8000), Speeds(2000, 8000)});
  ASSERT_TRUE(d.Answer("", SendProgram));
  ASSERT_TRUE(d.Answer("", SendProgram));
  EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandA), Join({once, once}));
}

TEST(SendProgram, LeavesTheAxisSettingsAlone) {
  DownloadStation d;
  d.Program({{"BASE", "2000"}, {"MAX", "8000"}, {"ACCL", "50"}, {"NUM", "7"}, {"DIR-"}});
  d.st.AxisB.Enabled = 1;
  const AxisSettings a = d.st.AxisA, b = d.st.AxisB;
  for (const char* answer : {"a", "b"}) {
    ASSERT_TRUE(d.Answer(answer, SendProgram));
    EXPECT_EQ(d.st.AxisA, a);
    EXPECT_EQ(d.st.AxisB, b);
  }
}

TEST(SendProgram, ShowsProgramSentDuringThePauseThenTheOptionMenu) {
  DownloadStation e;
  e.Program({{"GO"}});
  std::vector<std::string> shown;  // row 20 at every clock read
  e.clock.watch = [&] { shown.push_back(testing::Inside(e.console, 20)); };
  const double start = e.clock.fake.Peek();
  ASSERT_TRUE(e.Answer("a", SendProgram));
  EXPECT_GE(e.clock.fake.Peek() - start, 0.1) << "the pause";
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "PROGRAM SENT");
  EXPECT_EQ(e.console.At(20, 3).fg, kBlack) << "the option-menu box is back";
  EXPECT_EQ(testing::BottomBox(e.console), OptionMenuBox());
}

// Lines the card cannot run as sent are named, by line, before anything is sent; only
// "Y" sends them. Findings that concern only a run from the PC ask nothing.
TEST(SendProgram, AsksBeforeSendingWhatTheCardCannotRun) {
  struct Case {
    const char* what;
    Lines program;
    const char* asked;  // row 20 of the question; "" when F5 asks nothing
    const char* answer;
    bool sent;
  };
  const Lines halting = {{"NUM", "500"}, {"GO"}, {"OUT", "000101"}, {"WAIT", "2"}, {"GO"}};
  const Lines many(30, {"OUT", "1"});
  const Case cases[] = {
      {.what = "N keeps it",
       .program = halting,
       .asked = "CARD FINDINGS AT LINE 3, 4",
       .answer = "N",
       .sent = false},
      {.what = "no answer keeps it",
       .program = halting,
       .asked = "CARD FINDINGS AT LINE 3, 4",
       .answer = "",
       .sent = false},
      {.what = "y sends it",
       .program = halting,
       .asked = "CARD FINDINGS AT LINE 3, 4",
       .answer = "y",
       .sent = true},
      {.what = "more lines than the box holds",
       .program = many,
       .asked = "CARD FINDINGS AT LINE 1, 2, 3, 4 AND 26 MORE",
       .answer = "Y",
       .sent = true},
      {.what = "an unknown line concerns only the PC",
       .program = {{"NUM", "5"}, {"JUMP", "1"}, {"GO"}},
       .asked = "",
       .answer = "",
       .sent = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DownloadStation d;
    d.Program(c.program);
    DrawOptionMenu(d.console);
    d.console.Line("a");
    std::string asked;
    if (std::string(c.asked).empty()) {
      ASSERT_FALSE(d.RunUntilIdle([&] { SendProgram(d.st); }));
    } else {
      ASSERT_TRUE(d.RunUntilIdle([&] { SendProgram(d.st); })) << "it waits for the answer";
      EXPECT_EQ(testing::Inside(d.console, 20), c.asked);
      EXPECT_EQ(testing::Inside(d.console, 21), "THE PREVIEW (OPTION MENU F8) SAYS WHAT");
      EXPECT_EQ(testing::Inside(d.console, 22).substr(0, 23), "SEND ALL THE SAME (Y/N)");
      EXPECT_TRUE(d.trace.Lines().empty()) << "nothing is sent before the answer";
      d.console.Line("a").Line(c.answer);  // F5 again, answered this time
      ASSERT_FALSE(d.RunUntilIdle([&] { SendProgram(d.st); }));
    }
    EXPECT_EQ(!BytesTo(d.trace.Lines(), kCommandA).empty(), c.sent);
    EXPECT_EQ(testing::BottomBox(d.console), OptionMenuBox()) << "the option menu is back";
  }
}

// A program whose moves pass a travel limit is asked about as a card finding; the same
// program on a machine without limits is sent at once, as before.
TEST(SendProgram, AsksBeforeSendingMovesPastTheTravelLimits) {
  const Lines program = {{"NUM", "400"}, {"GO"}, {"FNSH"}, {"GO"}, {"FNSH"}, {"GO"}};
  for (const bool limits : {true, false}) {
    SCOPED_TRACE(limits ? "limits" : "none");
    DownloadStation d;
    d.st.DetectionCode = kBothAxes;  // the card start-up found
    if (limits) d.st.Settings.Axes[0].MaxPosition = 500;
    d.Program(program);
    DrawOptionMenu(d.console);
    d.console.Line("a");
    if (!limits) {
      ASSERT_FALSE(d.RunUntilIdle([&] { SendProgram(d.st); }));
      EXPECT_FALSE(BytesTo(d.trace.Lines(), kCommandA).empty());
      continue;
    }
    ASSERT_TRUE(d.RunUntilIdle([&] { SendProgram(d.st); })) << "it waits for the answer";
    EXPECT_EQ(testing::Inside(d.console, 20), "CARD FINDINGS AT LINE 4, 6");
    EXPECT_TRUE(d.trace.Lines().empty()) << "nothing is sent before the answer";
    d.console.Line("a").Line("n");  // F5 again, answered this time
    ASSERT_FALSE(d.RunUntilIdle([&] { SendProgram(d.st); }));
    EXPECT_TRUE(BytesTo(d.trace.Lines(), kCommandA).empty());
  }
}

// Answers to the axis question, each followed by the axis the bytes went to.
TEST(SendProgram, AnswersChooseTheAxisOrKeepThePreviousOne) {
  struct Step {
    const char* answer;
    float choice;  // AxisChoice afterwards
    int port;      // where the header went; 0 for nowhere
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"empty answer at start-up", {{"", 0, 0}}},
      {"b, then x", {{"b", 2, kCommandB}, {"x", 2, kCommandB}}},
      {"A, then AB is no answer here", {{"A", 1, kCommandA}, {"AB", 1, kCommandA}}},
      {"a, then B, then lower b", {{"a", 1, kCommandA}, {"B", 2, kCommandB}, {"b", 2, kCommandB}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DownloadStation d;
    d.Program({{"ACCL", "10"}, {"GO"}});
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.answer);
      d.trace.Clear();
      ASSERT_TRUE(d.Answer(step.answer, SendProgram));
      EXPECT_EQ(d.st.AxisChoice, step.choice);
      const Bytes program = {'E', 0, 2, 'A', 10, 'G'};
      EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandA), step.port == kCommandA ? program : Bytes{});
      EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandB), step.port == kCommandB ? program : Bytes{});
      EXPECT_EQ(d.st.ProgramTable[2].BoardOffset, " 2") << "lines are numbered in every case";
      EXPECT_EQ(d.console.At(20, 3).fg, kBlack) << "the option-menu box is back";
    }
  }
}

TEST(SendProgram, AfterBothAxesWereStartedADownloadNamingNoAxisSendsNothing) {
  DownloadStation d;
  d.Program({{"GO"}});
  ASSERT_TRUE(d.Answer("AB", ExecuteOnBoard));
  ASSERT_EQ(d.st.AxisChoice, 3);
  d.trace.Clear();
  ASSERT_TRUE(d.Answer("q", SendProgram));
  EXPECT_EQ(d.st.AxisChoice, 3);
  EXPECT_TRUE(d.trace.Lines().empty()) << d.trace.Lines().front();
}

// 42 BASE lines take 252 bytes; `tail` lines follow.
Lines FortyTwoBasesAnd(const Lines& tail) {
  Lines lines(42, {"BASE", "1000"});
  lines.insert(lines.end(), tail.begin(), tail.end());
  return lines;
}

TEST(SendProgram, RefusesAProgramLargerThanTheCardCanAddress) {
  DownloadStation d;
  d.Program(FortyTwoBasesAnd({{"ACCL", "1"}, {"GOTO", "1"}}));  // 257 bytes
  d.st.AxisChoice = 1;
  DrawOptionMenu(d.console);
  d.console.Line("a");
  EXPECT_TRUE(d.RunUntilIdle([&] { SendProgram(d.st); })) << "the message waits for a key";
  EXPECT_EQ(testing::Inside(d.console, 20), "PROGRAM TOO LARGE: 257 BYTES, LIMIT 256");
  EXPECT_EQ(testing::Inside(d.console, 21), "PRESS ANY KEY TO CONTINUE");
  EXPECT_EQ(d.st.ProgramTable[44].BoardOffset, " 254") << "lines are numbered all the same";

  DownloadStation e;
  e.Program(FortyTwoBasesAnd({{"ACCL", "1"}, {"GOTO", "1"}}));
  e.console.Line("a").Key("x");
  EXPECT_FALSE(e.RunUntilIdle([&] { SendProgram(e.st); }));
  EXPECT_TRUE(e.trace.Lines().empty()) << "nothing reaches the ports";
  EXPECT_EQ(e.st.AxisChoice, 1);
  EXPECT_EQ(testing::BottomBox(e.console), OptionMenuBox());
}

TEST(SendProgram, SendsAProgramThatFillsTheCardExactly) {
  DownloadStation d;
  d.Program(FortyTwoBasesAnd({{"GOTO", "44"}, {"GO"}}));  // 256 bytes, GO at 255
  ASSERT_TRUE(d.Answer("b", SendProgram));
  const Bytes sent = BytesTo(d.trace.Lines(), kCommandB);
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 3), (Bytes{'E', 0, 255}));
  EXPECT_EQ(Bytes(sent.end() - 5, sent.end()), (Bytes{'L', 0, ',', 255, 'G'}));
  EXPECT_EQ(d.card.Axis(2).program.size(), 256u);
  EXPECT_EQ(d.card.Axis(2).program.back(), 'G');
}

// OUT fills its three bytes: a jump after it lands on the command it names.
TEST(SendProgram, AnOutKeepsTheOffsetsOfTheLinesAfterIt) {
  DownloadStation d;
  d.Program({{"OUT", "111111"}, {"GO"}, {"GOTO", "2"}});
  ASSERT_TRUE(d.SendAllTheSame("a"));
  // 111111 is 0x1B207: the low byte as before, then the next eight bits.
  EXPECT_EQ(BytesTo(d.trace.Lines(), kCommandA),
            (Bytes{'E', 0, 6, 'O', 0x07, 0xB2, 'G', 'L', 0, ',', 3}));
  const std::vector<uint8_t>& memory = d.card.Axis(1).program;
  EXPECT_EQ(memory, (std::vector<uint8_t>{'O', 0x07, 0xB2, 'G', 'L', 0, 3}));
  EXPECT_EQ(memory.at(memory.back()), 'G') << "the GOTO's offset is the GO";
}

// A count the card would take as another one refuses the download before any byte.
TEST(SendProgram, RefusesALoopCountTheCardCannotTake) {
  struct Case {
    const char* times;
    const char* refusal;  // "" when the download goes out
    int sent;             // the count byte otherwise
  };
  const Case cases[] = {
      {"255", "", 255},
      {"255.4", "", 255},  // rounds to 255 as the transfer rounds it
      {"1", "", 1},
      {"255.5", "LINE 3: LOOP COUNT 256, LIMIT 255", 0},  // half to even: 256
      {"256", "LINE 3: LOOP COUNT 256, LIMIT 255", 0},
      {"300", "LINE 3: LOOP COUNT 300, LIMIT 255", 0},
      {"32767", "LINE 3: LOOP COUNT 32767, LIMIT 255", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.times);
    DownloadStation d;
    d.Program({{"NUM", "5"}, {"GO"}, {"LOOP", "2", c.times}, {"LOOP", "1", "999"}});
    d.st.ProgramTable[4].Mnemonic = "LOOP";
    if (std::string(c.refusal).empty()) d.st.ProgramTable[4].Param2 = "2";
    DrawOptionMenu(d.console);
    d.console.Line("b");
    const bool waits = d.RunUntilIdle([&] { SendProgram(d.st); });
    if (std::string(c.refusal).empty()) {
      EXPECT_FALSE(waits);
      const Bytes sent = BytesTo(d.trace.Lines(), kCommandB);
      ASSERT_GE(sent.size(), 8u);
      EXPECT_EQ(Bytes(sent.end() - 8, sent.end()), (Bytes{'L', c.sent, ',', 3, 'L', 2, ',', 0}));
      continue;
    }
    EXPECT_TRUE(waits) << "the message waits for a key";
    EXPECT_EQ(testing::Inside(d.console, 20), c.refusal) << "the first such line is named";
    EXPECT_EQ(testing::Inside(d.console, 21), "PRESS ANY KEY TO CONTINUE");
    EXPECT_TRUE(d.trace.Lines().empty()) << "nothing reaches the ports";
    EXPECT_EQ(d.st.AxisChoice, 2);
    EXPECT_EQ(d.st.ProgramTable[3].BoardOffset, " 4") << "lines are numbered all the same";
  }
  // After the key, the option menu is back.
  DownloadStation e;
  e.Program({{"LOOP", "1", "256"}});
  e.console.Line("a").Key("x");
  EXPECT_FALSE(e.RunUntilIdle([&] { SendProgram(e.st); }));
  EXPECT_EQ(testing::BottomBox(e.console), OptionMenuBox());
  EXPECT_TRUE(e.trace.Lines().empty());
}

// A card that does not take the program: the download stops at the first byte not
// taken and says so, within a few seconds, and nothing follows that byte.
TEST(SendProgram, StopsAtTheFirstByteTheAxisDoesNotTake) {
  struct Case {
    const char* what;
    FittedAxes fitted;
    const char* answer;
    int taken;       // bytes the card takes before it stops answering; -1: no fault
    uint8_t status;  // the status port from then on
    const char* message;
    size_t sent;  // bytes placed on the axis's command port
  };
  const Case cases[] = {
      {"no axis A", FittedAxes::kB, "a", -1, 0, "PROGRAM NOT SENT: AXIS A DOES NOT ANSWER", 1},
      {"no axis B", FittedAxes::kA, "b", -1, 0, "PROGRAM NOT SENT: AXIS B DOES NOT ANSWER", 1},
      {"A busy for good", FittedAxes::kBoth, "a", 0, 0x00,
       "PROGRAM NOT SENT: AXIS A DOES NOT ANSWER", 0},
      {"A stops after 5 bytes", FittedAxes::kBoth, "a", 5, 0x0F,
       "PROGRAM NOT SENT: AXIS A DOES NOT ANSWER", 6},
      {"B busy after 7 bytes", FittedAxes::kBoth, "b", 7, 0x00,
       "PROGRAM NOT SENT: AXIS B DOES NOT ANSWER", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DownloadStation d;
    d.card.SetFitted(c.fitted);
    if (c.taken >= 0) d.card.StickAfterBytes(c.taken, c.status);
    // 60 NUM lines: 191 bytes with the header and the GOTO.
    d.Program(std::vector<testing::Line>(60, {"NUM", "400"}));
    d.st.ProgramTable[61] = ProgramLine{"GOTO", "1", "", "", ""};
    d.console.Line(c.answer);
    const double start = d.clock.fake.Peek();
    EXPECT_TRUE(d.RunUntilIdle([&] { SendProgram(d.st); })) << "the message waits for a key";
    EXPECT_LT(d.clock.fake.Peek() - start, 3.0);
    EXPECT_EQ(testing::Inside(d.console, 20), c.message);
    EXPECT_EQ(testing::Inside(d.console, 21), "PRESS ANY KEY TO CONTINUE");
    const uint16_t port = std::string(c.answer) == "a" ? kCommandA : kCommandB;
    // The bytes taken and the one not taken; nothing after it.
    EXPECT_EQ(BytesTo(d.trace.Lines(), port).size(), c.sent);
    EXPECT_TRUE(BytesTo(d.trace.Lines(), port == kCommandA ? kCommandB : kCommandA).empty());
  }
  // A key brings the option menu back; the next download to a card that answers goes.
  DownloadStation e;
  e.card.SetFitted(FittedAxes::kB);
  e.Program({{"GO"}});
  e.console.Line("a").Key("x");
  EXPECT_FALSE(e.RunUntilIdle([&] { SendProgram(e.st); }));
  EXPECT_EQ(testing::BottomBox(e.console), OptionMenuBox());
  e.card.SetFitted(FittedAxes::kBoth);
  e.trace.Clear();
  ASSERT_TRUE(e.Answer("a", SendProgram));
  EXPECT_EQ(BytesTo(e.trace.Lines(), kCommandA), (Bytes{'E', 0, 0, 'G'}));
}

// Axis B, found at start, is busy with a long move: the download and the run command
// name it busy, not absent, and put nothing on its port meanwhile.
TEST(SendProgram, AnAxisBusyWithAMoveIsBusyNotAbsent) {
  const struct {
    Next (*operation)(Station&);
    const char* message;
  } cases[] = {
      {SendProgram, "PROGRAM NOT SENT: AXIS B BUSY"},
      {ExecuteOnBoard, "PROGRAM NOT EXECUTED: AXIS B BUSY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    DownloadStation d;
    d.st.DetectionCode = kBothAxes;
    d.Program({{"GO"}});
    BoardLink link = d.st.Board();
    ASSERT_EQ(SetIndexCount(link, d.st.BaseAddress, 2, 60000), kStatusOk);
    ASSERT_EQ(StartIndex(link, d.st.BaseAddress, 2), kStatusOk);
    ASSERT_TRUE(d.card.Moving(2));
    d.trace.Clear();
    d.console.Line("b");
    EXPECT_TRUE(d.RunUntilIdle([&] { c.operation(d.st); }));
    EXPECT_EQ(testing::Inside(d.console, 20), c.message);
    EXPECT_TRUE(BytesTo(d.trace.Lines(), kCommandB).empty());
  }
}

}  // namespace
}  // namespace tqr
