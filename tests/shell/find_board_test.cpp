#include "shell/find_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/axis_parameters.h"
#include "board/board_support.h"
#include "board/detection.h"
#include "shell/main_loops.h"
#include "support/test_station.h"

namespace tqr {
namespace {

using testing::CountOf;
using testing::Join;
using testing::kDefaults;
using testing::kStops;
using testing::LastControlWrite;
using testing::Lines;
using testing::TestLog;

// ---------------------------------------------------------------------------------
// FindBoard

// A station whose card sits at `base`, seen through a port trace.
struct CardStation {
  explicit CardStation(uint16_t base = 0x300, FittedAxes fitted = FittedAxes::kBoth)
      : sim(clock, base, fitted) {}

  std::string Row(int row) const { return console.RowText(row); }
  // Runs FindBoard; false when it waited for an answer the script does not hold.
  bool Find(float* code) {
    return !testing::RunUntilIdle([&] { *code = FindBoard(st); });
  }
  // The lowest and the highest port touched.
  std::pair<int, int> PortsTouched() const {
    std::pair<int, int> range{0x10000, -1};
    for (const std::string& line : trace.Lines()) {
      const int port = std::stoi(line.substr(line[0] == 'i' ? 3 : 4, 3), nullptr, 16);
      range = {std::min(range.first, port), std::max(range.second, port)};
    }
    return range;
  }

  FakeClock clock;
  SimulatedBoard sim;
  TracingPortIo trace{sim};
  ScriptedConsole console;
  testing::RecordingPrinter printer;
  testing::TempDir dir;
  Station st{console, clock, trace, printer, dir.path()};
};

std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// Colour pairs "fb" for `count` cells.
std::string Colours(const std::string& pair, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += pair;
  return out;
}

TEST(FindBoard, ACardThatAnswersIsStoppedTestedTwiceAndNothingIsShown) {
  CardStation t;
  float code = -1;
  ASSERT_TRUE(t.Find(&code));
  EXPECT_EQ(code, 2);
  EXPECT_EQ(t.sim.Axis(1).commands, Join({kStops, TestLog(kTestCountA), TestLog(kTestCountA)}));
  EXPECT_EQ(t.sim.Axis(2).commands, Join({kStops, TestLog(kTestCountB), TestLog(kTestCountB)}));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(t.Row(row), Padded("")) << row;
}

TEST(FindBoard, NothingAnsweringShowsTheDialog) {
  CardStation t(0x310);  // nothing at 0x300
  float code = -1;
  ASSERT_FALSE(t.Find(&code)) << "the dialog must wait for an answer";

  const Lines rows = {
      "THE SOFTWARE IS NOT DETECTING A TQR7400 SERIES INDEXER",
      "AT ADDRESS HEX 300",
      "TO CONTINUE WITHOUT A BOARD PRESS THE 0 KEY",
      "IF THERE IS A BOARD INSTALLED AT THE PROPER ADDRESS AND IT IS",
      " NOT RESPONDING, CONTINUE AND IT WILL BE DETECTED",
      "",
      "Please Enter a new HEX Address (0 to CONTINUE):",
      "HEX? ",
  };
  for (int row = 1; row <= 25; ++row) {
    const bool dialog = row >= 5 && row <= 12;
    EXPECT_EQ(t.Row(row), Padded(dialog ? rows[row - 5] : "")) << row;
  }
  const struct {
    int row;
    std::string colours;  // of the text, from column 1
  } colours[] = {
      {5, Colours("70", 54)}, {6, Colours("70", 11) + Colours("20", 7)},
      {7, Colours("70", 43)}, {8, Colours("70", 61)},
      {9, Colours("70", 50)}, {11, Colours("F0", 47)},
      {12, Colours("F0", 5)},
  };
  for (const auto& c : colours)
    EXPECT_EQ(t.console.RowColours(c.row).substr(0, c.colours.size()), c.colours) << c.row;
  EXPECT_EQ(t.console.Row(), 12);
  EXPECT_EQ(t.console.Col(), 6);
  EXPECT_EQ(t.st.BaseAddress, 768);
  EXPECT_GE(t.PortsTouched().first, 0x300);
  EXPECT_LE(t.PortsTouched().second, 0x307);
}

TEST(FindBoard, TextForTheAddressIsRedoneFromStart) {
  CardStation t(0x310);
  t.console.Line("ABC").Line("0");
  float code = -1;
  ASSERT_TRUE(t.Find(&code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(t.Row(12), Padded("HEX? ABC"));
  EXPECT_EQ(t.Row(13), Padded("Redo from start"));
  EXPECT_EQ(t.Row(14), Padded("HEX? 0"));
}

TEST(FindBoard, ANewAddressWithACardIsFoundOnTheNextTest) {
  CardStation t(0x310);
  t.console.Line("310");
  float code = -1;
  ASSERT_TRUE(t.Find(&code));
  EXPECT_EQ(code, 2);
  EXPECT_EQ(t.st.BaseAddress, 784);
  // The card at the new address was stopped once and tested twice.
  EXPECT_EQ(t.sim.Axis(1).commands, Join({kStops, TestLog(kTestCountA), TestLog(kTestCountA)}));
  EXPECT_EQ(t.sim.Axis(2).commands, Join({kStops, TestLog(kTestCountB), TestLog(kTestCountB)}));
  EXPECT_EQ(t.Row(5), Padded("THE SOFTWARE IS NOT DETECTING A TQR7400 SERIES INDEXER"))
      << "the dialog stays for the caller to replace";
}

TEST(FindBoard, ZeroGoesOnWithoutACard) {
  CardStation t(0x310);
  t.console.Line("0");
  float code = -1;
  ASSERT_TRUE(t.Find(&code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(t.st.BaseAddress, 768);
  EXPECT_EQ(t.console.Fg(), kBrightWhite);
  EXPECT_EQ(t.console.Bg(), kBlack);
  EXPECT_EQ(t.console.Pending(), 0u);
  // One test before the dialog and one after the 0: "N" went out twice to axis A.
  EXPECT_EQ(CountOf(t.trace.Lines(), "out 303 4e"), 2);
}

TEST(FindBoard, AnAddressAmongTheSystemPortsIsRefusedAndAskedAgain) {
  const std::string below = "REFUSED: THE CARD'S ADDRESS MUST BE HEX 100 OR ABOVE";
  const struct {
    std::string typed;
    float address;      // BaseAddress afterwards
    std::string shown;  // row 6 of the dialog the 0 answers
    std::string why;    // row 10 of that dialog
  } cases[] = {
      {"50", 768, "AT ADDRESS HEX 300", below},   {"100", 768, "AT ADDRESS HEX 300", below},
      {"-300", 768, "AT ADDRESS HEX 300", below}, {"0.5", 768, "AT ADDRESS HEX 300", below},
      {"101", 257, "AT ADDRESS HEX 101", ""},  // the lowest accepted, tested, not found
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CardStation t(0x310);
    t.console.Line(c.typed).Line("0");
    float code = -1;
    ASSERT_TRUE(t.Find(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(t.st.BaseAddress, c.address);
    EXPECT_EQ(t.Row(6), Padded(c.shown));
    EXPECT_EQ(t.Row(10), Padded(c.why));
    if (!c.why.empty()) {
      EXPECT_EQ(t.console.RowColours(10).substr(0, 2), "F0");
    }
    EXPECT_EQ(t.Row(11), Padded("Please Enter a new HEX Address (0 to CONTINUE):"));
    EXPECT_EQ(t.Row(12), Padded("HEX? 0")) << "the question is asked afresh";
    EXPECT_EQ(t.Row(13), Padded(""));
    EXPECT_GE(t.PortsTouched().first, 0x100) << "a refused address is never tested";
  }
}

// ---------------------------------------------------------------------------------
// Resets at start-up

TEST(ResetAxesAtStart, ResetsTheAxesTheCodeNames) {
  const struct {
    float code;
    bool a, b;
  } cases[] = {{1, true, false}, {2, true, true}, {0, true, true}, {99, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    CardStation t;
    t.st.DetectionCode = c.code;
    ResetAxesAtStart(t.st);
    const Lines reset = Join({kStops, kDefaults});
    EXPECT_EQ(t.sim.Axis(1).commands, c.a ? reset : Lines{});
    EXPECT_EQ(t.sim.Axis(2).commands, c.b ? reset : Lines{});
  }
}

// A station on an empty slot, seen through a port trace.
struct NoCardStation {
  FakeClock clock;
  testing::EmptySlot slot;
  TracingPortIo trace{slot};
  ScriptedConsole console;
  testing::RecordingPrinter printer;
  testing::TempDir dir;
  Station st{console, clock, trace, printer, dir.path()};
};

// No card at all: after the 0 each axis gets the last test's "N" and the first stop
// write of its reset, and nothing more, since neither takes a byte.
TEST(StartUpResets, WithoutACardNoByteIsSentAfterTheFirstOneNotTaken) {
  NoCardStation t;
  t.console.Line("0");
  StartUp(t.st);
  EXPECT_EQ(t.st.DetectionCode, 0);
  EXPECT_EQ(t.console.Pending(), 0u);
  // Before the question and after the 0 alike: one stop write, one "N".
  EXPECT_EQ(testing::BytesTo(t.trace.Lines(), 0x303), (std::vector<int>{'Q', 'N', 'N', 'Q'}));
  EXPECT_EQ(testing::BytesTo(t.trace.Lines(), 0x305), (std::vector<int>{'Q', 'N', 'N', 'Q'}));
  EXPECT_EQ(LastControlWrite(t.trace.Lines()), "out 301 07") << "no strobe left standing";
}

// The whole start: how many stop writes each axis gets, and that every axis that
// answered ends with the defaults rather than the test count.
TEST(StartUpResets, EachAxisIsStoppedBeforeTheTestAndResetOnceAfterIt) {
  const struct {
    FittedAxes fitted;
    float code;
    long stops_a, stops_b;
  } cases[] = {
      {FittedAxes::kBoth, 2, 6, 6},
      // A missing axis takes no stop write: one before the test, and one more where
      // its reset begins and ends; none after the 0.
      {FittedAxes::kA, 1, 6, 1},
      {FittedAxes::kB, 99, 2, 6},
      {FittedAxes::kNone, 0, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    CardStation t(0x300, c.fitted);
    t.console.Line("0");  // read only when nothing answers
    StartUp(t.st);
    EXPECT_EQ(t.st.DetectionCode, c.code);
    EXPECT_EQ(CountOf(t.trace.Lines(), "out 303 51"), c.stops_a);
    EXPECT_EQ(CountOf(t.trace.Lines(), "out 305 51"), c.stops_b);
    for (int axis : {1, 2}) {
      const bool fitted = c.fitted == FittedAxes::kBoth ||
                          c.fitted == (axis == 1 ? FittedAxes::kA : FittedAxes::kB);
      if (!fitted) continue;
      const int count = axis == 1 ? kTestCountA : kTestCountB;
      EXPECT_EQ(t.sim.Axis(axis).commands,
                Join({kStops, TestLog(count), TestLog(count), kStops, kDefaults}));
      EXPECT_EQ(t.sim.Axis(axis).steps_to_index, 400);
    }
  }
}

// ---------------------------------------------------------------------------------
// The settings file at start-up

// The card at the settings' address answers: no question, the card found there.
TEST(StartUpSettings, TheCardAtTheSettingsAddressSkipsTheQuestion) {
  CardStation t(0x310);
  t.st.Settings.CardAddress = 0x310;
  ASSERT_FALSE(testing::RunUntilIdle([&] { StartUp(t.st); })) << "asked for an address";
  EXPECT_EQ(t.st.BaseAddress, 0x310);
  EXPECT_EQ(t.st.DetectionCode, 2);
  EXPECT_EQ(t.sim.Axis(1).commands,
            Join({kStops, TestLog(kTestCountA), TestLog(kTestCountA), kStops, kDefaults}));
}

// Nothing answers at the settings' address: the question as without settings, naming it.
TEST(StartUpSettings, NoCardAtTheSettingsAddressAsksAsBefore) {
  CardStation t(0x300);
  t.st.Settings.CardAddress = 0x320;
  t.console.Line("300");
  StartUp(t.st);
  EXPECT_EQ(t.console.Pending(), 0u);
  EXPECT_EQ(t.st.BaseAddress, 0x300);
  EXPECT_EQ(t.st.DetectionCode, 2);
  EXPECT_EQ(t.PortsTouched().first, 0x300);
  EXPECT_EQ(t.PortsTouched().second, 0x325) << "the settings' address was tried first";
}

// The speed commands the card takes for `base_hz` and `max_hz`.
Lines SpeedLines(float base_hz, float max_hz) {
  const SpeedCodes codes = SpeedsToCodes(base_hz, max_hz);
  return {"B " + std::to_string(codes.base_code), "M " + std::to_string(codes.max_code),
          "F " + std::to_string(codes.divider)};
}

// No card: start values are not sent to axes whose reset was not taken, so the start
// costs no more waits than without settings.
TEST(StartUpSettings, WithoutACardNoStartValueIsSent) {
  NoCardStation t;
  t.st.Settings.Axes[0] = {.BaseSpeed = 300, .Acceleration = 20, .IndexCount = 800};
  t.st.Settings.Axes[1] = {.Deceleration = 30};
  t.console.Line("0");
  StartUp(t.st);
  EXPECT_EQ(testing::BytesTo(t.trace.Lines(), 0x303), (std::vector<int>{'Q', 'N', 'N', 'Q'}));
  EXPECT_EQ(testing::BytesTo(t.trace.Lines(), 0x305), (std::vector<int>{'Q', 'N', 'N', 'Q'}));
  EXPECT_EQ(t.st.AxisA.IndexCount, 800) << "held all the same";
}

// The start values follow each axis's reset and are what the station holds; an axis
// and a value the file leaves out get exactly what start-up gives without settings.
TEST(StartUpSettings, StartValuesFollowTheResetAndAreHeld) {
  struct Case {
    AxisFileSettings a;
    Lines after_reset_a;
    AxisSettings held_a;
  };
  const Case cases[] = {
      {.a = {}, .after_reset_a = {}, .held_a = {.Enabled = 1}},
      {.a = {.BaseSpeed = 300,
             .MaxSpeed = 900,
             .Acceleration = 20,
             .Deceleration = 30,
             .IndexCount = 800},
       .after_reset_a = Join({SpeedLines(300, 900), {"A 20", "D 30", "N 800"}}),
       .held_a = {.Enabled = 1,
                  .BaseSpeed = 300,
                  .MaxSpeed = 900,
                  .Acceleration = 20,
                  .Deceleration = 30,
                  .IndexCount = 800}},
      // One speed given: both go, the other as the station holds it.
      {.a = {.MaxSpeed = 6000},
       .after_reset_a = SpeedLines(1000, 6000),
       .held_a = {.Enabled = 1, .MaxSpeed = 6000}},
      // Limits are no start values: nothing more is sent.
      {.a = {.MinPosition = -100, .MaxPosition = 500},
       .after_reset_a = {},
       .held_a = {.Enabled = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.after_reset_a));
    CardStation t;
    t.st.Settings.Axes[0] = c.a;
    StartUp(t.st);
    const int count = kTestCountA;
    EXPECT_EQ(t.sim.Axis(1).commands,
              Join({kStops, TestLog(count), TestLog(count), kStops, kDefaults, c.after_reset_a}));
    EXPECT_EQ(t.sim.Axis(2).commands,
              Join({kStops, TestLog(kTestCountB), TestLog(kTestCountB), kStops, kDefaults}));
    EXPECT_EQ(t.st.AxisA, c.held_a);
    EXPECT_EQ(t.st.AxisB, AxisSettings{});
  }
}

}  // namespace
}  // namespace tqr
