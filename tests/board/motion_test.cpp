/*
 * Tests the motion and read-back commands through a traced simulated card. Command helpers send
 * their letters and values, input and output helpers touch port 0x306 and port 0x307 once each,
 * and the waiting helpers are timed on the fake clock. PresentInputs lets a test set the card's
 * six inputs so the input port reads a chosen byte.
 */
#include "board/motion.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/axis_parameters.h"
#include "board/board_support.h"

namespace tqr {
namespace {

using testing::BytesTo;
using testing::kBase;
using Lines = std::vector<std::string>;

class MotionTest : public ::testing::Test, public testing::TracedBoard {
 protected:
  // Sets the card's inputs so that its input port reads `byte`.
  void PresentInputs(uint8_t byte) {
    // A clear port bit means its input is on: input n is set when bit n−1 is 0, so 0x3E turns on
    // input 1 only.
    for (int n = 1; n <= 6; ++n) sim.SetInput(n, (byte & (1 << (n - 1))) == 0);
  }
};

TEST_F(MotionTest, HomeSendsItsTypeAfterTheLetter) {
  EXPECT_EQ(Home(link, kBase, 1, 1), 0);
  // "H" then the type 1, each with the full handshake on axis 1.
  EXPECT_EQ(trace.Lines(), testing::ByteTraces(1, {'H', 1}));
  EXPECT_EQ(sim.Axis(1).home_type, 1);
}

TEST_F(MotionTest, OneLetterCommands) {
  using Op = std::function<BoardStatus(BoardLink&)>;
  const struct {
    Op op;
    std::vector<int> bytes;
  } cases[] = {
      {[](BoardLink& l) { return StartIndex(l, kBase, 2); }, {'G'}},
      {[](BoardLink& l) { return SetDirectionMinus(l, kBase, 2); }, {'-'}},
      {[](BoardLink& l) { return SetDirectionPlus(l, kBase, 2); }, {'+'}},
      {[](BoardLink& l) { return ZeroPosition(l, kBase, 2); }, {'Z'}},
      {[](BoardLink& l) { return SendQuit(l, kBase, 2); }, {'Q'}},
      {[](BoardLink& l) { return RunProgram(l, kBase, 2); }, {'R', 0}},
  };
  for (const auto& c : cases) {
    trace.Clear();
    EXPECT_EQ(c.op(link), 0) << char(c.bytes[0]);
    EXPECT_EQ(BytesTo(trace.Lines(), 0x305), c.bytes) << char(c.bytes[0]);
  }
  // Each command is logged once in call order, and the program run counts once.
  EXPECT_EQ(sim.Axis(2).commands, (Lines{"G", "-", "+", "Z", "Q", "R 0"}));
  EXPECT_EQ(sim.Axis(2).program_runs, 1);
}

TEST_F(MotionTest, ReadInputReadsThePortOnce) {
  const struct {
    uint8_t port;
    float input;
    int expected;
  } cases[] = {
      {0x1F, 6, 1}, {0x01, 1, 0}, {0x3E, 1, 1}, {0x3E, 2, 0},  {0x3F, 6, 0},
      {0x00, 3, 1}, {0x3F, 0, 1}, {0x3F, 7, 1}, {0x3F, -1, 1},
  };
  // Input n reads 1 when bit n−1 is clear: 0x1F has bit 5 clear, so input 6 reads 1; numbers
  // outside 1 to 6 read 1 as well.
  for (const auto& c : cases) {
    PresentInputs(c.port);
    trace.Clear();
    EXPECT_EQ(ReadInput(link, kBase, c.input), c.expected) << int(c.port) << " " << c.input;
    char line[24];
    std::snprintf(line, sizeof line, "in 306 -> %02x", c.port);
    // A single trace line shows the port is read exactly once, with no handshake.
    EXPECT_EQ(trace.Lines(), Lines{line});
  }
}

TEST_F(MotionTest, WriteOutputsPutsOutputOneInBitFive) {
  const struct {
    std::array<float, 6> outputs;
    int port;
  } cases[] = {
      {{1, 0, 0, 0, 0, 1}, 33}, {{0, 0, 0, 0, 0, 0}, 0},  {{1, 1, 1, 1, 1, 1}, 63},
      {{0, 1, 0, 1, 0, 1}, 21}, {{1, 0, 0, 0, 0, 0}, 32},
  };
  // Output 1 lands in bit 5 and output 6 in bit 0: outputs 2, 4 and 6 give 16 + 4 + 1 = 21.
  for (const auto& c : cases) {
    trace.Clear();
    WriteOutputs(link, kBase, c.outputs);
    char line[24];
    std::snprintf(line, sizeof line, "out 307 %02x", c.port);
    EXPECT_EQ(trace.Lines(), Lines{line});
    EXPECT_EQ(sim.Outputs(), c.port);
  }
}

TEST_F(MotionTest, WaitUntilReadyLastsTheMove) {
  ASSERT_EQ(SetIndexCount(link, kBase, 1, 400), 0);
  ASSERT_EQ(StartIndex(link, kBase, 1), 0);
  const double start = clock.Peek();
  // The move lasts its step count over the card's step rate; the 0.01 s slack covers polling.
  const double move = 400 / sim.StepRate(1);
  // The callback never asks to give up, so the wait runs until the move ends and returns true.
  EXPECT_TRUE(WaitUntilReady(link, kBase, 1, [] { return false; }));
  EXPECT_GE(clock.Peek() - start, move - 0.01);
  EXPECT_EQ(sim.Axis(1).position, 400);
}

// A moving axis keeps its ready bit clear until the move ends; the quit must not wait
// for that. On the simulated card the move ends where it has got to, and a program
// started there is no longer marked started.
TEST_F(MotionTest, QuitReachesAMovingAxisAndEndsTheMoveWhereItGotTo) {
  ASSERT_EQ(RunProgram(link, kBase, 1), 0);
  ASSERT_EQ(SetIndexCount(link, kBase, 1, 60000), 0);
  ASSERT_EQ(StartIndex(link, kBase, 1), 0);
  clock.Advance(1.0);
  ASSERT_TRUE(sim.Moving(1));
  ASSERT_TRUE(sim.View().axes[0].started);
  EXPECT_EQ(SendText(link, kBase, 1, "Q"), kStatusTimedOut) << "the handshake alone waits";
  trace.Clear();
  const double start = clock.Peek();
  // SendQuit does not wait for the ready bit the moving axis keeps clear, so it finishes within
  // 0.2 s.
  EXPECT_EQ(SendQuit(link, kBase, 1), kStatusOk);
  EXPECT_LT(clock.Peek() - start, 0.2);
  EXPECT_EQ(BytesTo(trace.Lines(), 0x303), std::vector<int>{'Q'});
  EXPECT_EQ(trace.Lines().back(), "out 301 07");
  EXPECT_FALSE(sim.Moving(1));
  const long position = sim.Axis(1).position;
  // The position lies strictly between start and target, so the move was cut short.
  EXPECT_GT(position, 0);
  EXPECT_LT(position, 60000);
  EXPECT_EQ(sim.Axis(1).commands.back(), "Q");
  EXPECT_FALSE(sim.View().axes[0].started);
  // An axis at rest takes it with the plain handshake.
  trace.Clear();
  EXPECT_EQ(SendQuit(link, kBase, 1), kStatusOk);
  EXPECT_EQ(trace.Lines(), testing::ByteTraces(1, {'Q'}));
  EXPECT_EQ(sim.Axis(1).position, position);
}

TEST_F(MotionTest, WaitUntilReadyGivesUpWhenAsked) {
  sim.SetStuck(0x00);
  int asked = 0;
  // The callback is asked on each poll of the stuck card; returning true on the 500th ask makes
  // the wait return false right then.
  EXPECT_FALSE(WaitUntilReady(link, kBase, 2, [&] { return ++asked == 500; }));
  EXPECT_EQ(asked, 500);
}

TEST_F(MotionTest, ReadBackOfSpeedsAndCount) {
  ASSERT_EQ(SetSpeeds(link, kBase, 1, 400, 1000), 0);
  ASSERT_EQ(SetIndexCount(link, kBase, 1, 70000), 0);  // 70000 - 65536 = 4464
  // The expected speed is 11000000 / ((8100 − 30 × code) × divider): base code 232 and divider 24
  // give 11000000 / (1140 × 24) ≈ 402.05 Hz for the 400 Hz asked.
  EXPECT_NEAR(ReadBaseSpeed(link, kBase, 1), 11000000.0 / ((8100 - 30 * 232) * 24), 1e-3);
  EXPECT_NEAR(ReadMaxSpeed(link, kBase, 1), 11000000.0 / ((8100 - 30 * 255) * 24), 1e-3);
  // Two bytes keep only the low 16 bits, so 70000 reads back as 4464.
  EXPECT_EQ(ReadValue(link, kBase, 1, "N"), 4464);
  EXPECT_EQ(sim.Axis(1).commands.back(), "VN");
}

TEST_F(MotionTest, ReadInputsTurnsTheInputByteOver) {
  sim.SetInput(1, true);
  sim.SetInput(6, true);
  // Inputs 1 and 6 on give 32 + 1 = 33, the same bit layout WriteOutputs uses.
  EXPECT_EQ(ReadInputs(link, kBase), 33);
}

TEST_F(MotionTest, ReadValueFromAStuckCardEnds) {
  sim.SetStuck(0x00);  // the reply flag never shows the end of the reply
  const double start = clock.Peek();
  // The read gives 0, and the clock bound shows its wait was limited.
  EXPECT_EQ(ReadValue(link, kBase, 1, "N"), 0);
  EXPECT_LT(clock.Peek() - start, 3 * kUnlimitedWaitBound);
}

}  // namespace
}  // namespace tqr
