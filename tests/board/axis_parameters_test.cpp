/*
 * Checks the speed-to-code conversion and the axis setters against the simulated card. Each TEST_F
 * gets a fresh fake clock, simulated card, port trace and link from TracedBoard, then calls a
 * setter through the link. It then compares the bytes written to the axis's data port (0x303 for
 * axis 1, 0x305 for axis 2) with the values the card stored. Failure cases use StickAfterBytes to
 * freeze the card after a set number of bytes, and read the fake clock to measure how long each
 * wait lasted.
 */
#include "board/axis_parameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/board_support.h"
#include "board/motion.h"

namespace tqr {
namespace {

using testing::BytesTo;
using testing::kBase;

// Mixing in TracedBoard makes clock, sim, trace and link plain members of each test, built in that
// order so each wraps the one declared before it.
class AxisParametersTest : public ::testing::Test, public testing::TracedBoard {};

// Each row gives the codes and divider expected for a pair of speeds in Hz; the last row has a max
// speed below the base and still yields a max code above the base code.
TEST(SpeedsToCodesTest, ConvertsSpeedsToCodesAndDivider) {
  const struct {
    float base_hz, max_hz;
    int base_code, max_code, divider;
  } cases[] = {
      {400, 1000, 232, 255, 24},   {1000, 5000, 178, 252, 4}, {5, 24444, 1, 255, 1},
      {22900, 24444, 252, 255, 1}, {400, 50, 254, 255, 244},
  };
  for (const auto& c : cases) {
    const SpeedCodes codes = SpeedsToCodes(c.base_hz, c.max_hz);
    EXPECT_EQ(codes.base_code, c.base_code) << c.base_hz << " / " << c.max_hz;
    EXPECT_EQ(codes.max_code, c.max_code) << c.base_hz << " / " << c.max_hz;
    EXPECT_EQ(codes.divider, c.divider) << c.base_hz << " / " << c.max_hz;
  }
}

TEST(SpeedsToCodesTest, SpeedsOutsideTheLimitsConvertLikeTheLimit) {
  const struct {
    float base_hz, max_hz;
    float like_base_hz, like_max_hz;
  } cases[] = {
      {1000, 30000, 1000, 24444}, {1000, 0, 1000, 100}, {50, -20, 50, 100},
      {0, 24444, 5, 24444},       {-7, 5000, 5, 5000},  {25000, 24444, 20000, 24444},
  };
  // Each out-of-range pair must convert exactly like the pair beside it: max speeds act as if held
  // to 100 to 24444 Hz and base speeds to 5 to 20000 Hz, so a 30000 Hz max converts like 24444.
  for (const auto& c : cases) {
    const SpeedCodes codes = SpeedsToCodes(c.base_hz, c.max_hz);
    const SpeedCodes like = SpeedsToCodes(c.like_base_hz, c.like_max_hz);
    EXPECT_EQ(codes.base_code, like.base_code) << c.base_hz << " / " << c.max_hz;
    EXPECT_EQ(codes.max_code, like.max_code) << c.base_hz << " / " << c.max_hz;
    EXPECT_EQ(codes.divider, like.divider) << c.base_hz << " / " << c.max_hz;
  }
  // The base code stays within 1 to 254 however far the speeds lie apart.
  EXPECT_EQ(SpeedsToCodes(0, 24444).base_code, 1);
  EXPECT_EQ(SpeedsToCodes(20000, 100).base_code, 254);
}

TEST_F(AxisParametersTest, SetSpeedsSendsBaseCodeMaxCodeThenDivider) {
  // 1000 and 5000 Hz give base code 178, max code 252 and divider 4, each sent after its letter to
  // axis 2's port 0x305.
  EXPECT_EQ(SetSpeeds(link, kBase, 2, 1000, 5000), 0);
  EXPECT_EQ(BytesTo(trace.Lines(), 0x305), (std::vector<int>{'B', 178, 'M', 252, 'F', 4}));
  EXPECT_EQ(sim.Axis(2).base_code, 178);
  EXPECT_EQ(sim.Axis(2).max_code, 252);
  EXPECT_EQ(sim.Axis(2).divider, 4);
}

TEST_F(AxisParametersTest, SetSpeedsTriesAllThreeWhenOneFails) {
  sim.StickAfterBytes(2, 0x00);  // "B" and its code arrive, then the card stops
  const double start = clock.Peek();
  EXPECT_EQ(SetSpeeds(link, kBase, 1, 400, 1000), 1);
  // Each of "M", its code, "F" and the divider waited for its own limit.
  const double waited = clock.Peek() - start;
  // After "B" and its code, four bytes each wait out a limit: 0.1 s for each letter and 1.0 s for
  // each value, so at least 2.2 s; the upper bound leaves 0.05 s of slack for polling.
  EXPECT_GE(waited, 0.1 + 1.0 + 0.1 + 1.0);
  EXPECT_LT(waited, 2.2 + 0.05);
  EXPECT_EQ(sim.Axis(1).base_code, 232);
  EXPECT_EQ(sim.Axis(1).max_code, 0);  // the older code stays
}

TEST_F(AxisParametersTest, LetterAndValueCommands) {
  using Op = std::function<BoardStatus(BoardLink&, float)>;
  const struct {
    const char* name;
    Op op;
    std::vector<int> bytes;
  } cases[] = {
      {"acceleration",
       [](BoardLink& l, float v) { return SetAcceleration(l, kBase, 1, v); },
       {'A', 10}},
      {"deceleration",
       [](BoardLink& l, float v) { return SetDeceleration(l, kBase, 1, v); },
       {'D', 10}},
      {"index count",
       [](BoardLink& l, float v) { return SetIndexCount(l, kBase, 1, v); },
       {'N', 10, 0}},
      {"position", [](BoardLink& l, float v) { return SetPosition(l, kBase, 1, v); }, {'P', 10, 0}},
      {"base code",
       [](BoardLink& l, float v) { return SetBaseSpeedCode(l, kBase, 1, v); },
       {'B', 10}},
      {"max code",
       [](BoardLink& l, float v) { return SetMaxSpeedCode(l, kBase, 1, v); },
       {'M', 10}},
      {"divider", [](BoardLink& l, float v) { return SetPrescaler(l, kBase, 1, v); }, {'F', 10}},
      {"home", [](BoardLink& l, float v) { return Home(l, kBase, 1, v); }, {'H', 10}},
  };
  // Each setter gets the value 10 on axis 1; the index count and position go out as two bytes, low
  // byte first, so 10 becomes 10 then 0.
  for (const auto& c : cases) {
    // The trace is cleared per row so BytesTo sees only that row's writes.
    trace.Clear();
    EXPECT_EQ(c.op(link, 10), 0) << c.name;
    EXPECT_EQ(BytesTo(trace.Lines(), 0x303), c.bytes) << c.name;
  }
  const SimulatedAxis& axis = sim.Axis(1);
  EXPECT_EQ(axis.acceleration, 10);
  EXPECT_EQ(axis.deceleration, 10);
  EXPECT_EQ(axis.steps_to_index, 10);
  EXPECT_EQ(axis.position_to_move_to, 10);
  EXPECT_EQ(axis.home_type, 10);
}

TEST_F(AxisParametersTest, IndexCountTakesTwoBytes) {
  const struct {
    float steps;
    std::vector<int> bytes;
  } cases[] = {{65535, {'N', 255, 255}}, {400, {'N', 144, 1}}};
  // 400 splits as 144 + 1 × 256, so the low byte 144 goes before the high byte 1; 65535 fills both
  // bytes with 255.
  for (const auto& c : cases) {
    trace.Clear();
    EXPECT_EQ(SetIndexCount(link, kBase, 2, c.steps), 0);
    EXPECT_EQ(BytesTo(trace.Lines(), 0x305), c.bytes) << c.steps;
    EXPECT_EQ(sim.Axis(2).steps_to_index, c.steps);
  }
}

// A busy axis lets the letter's short limit run out, while the value's longer limit
// still sees the axis come back: the value goes out without its letter.
TEST_F(AxisParametersTest, AFailedLetterIsStillFollowedByItsValue) {
  ASSERT_EQ(SetIndexCount(link, kBase, 1, 679), 0);  // about 0.5 s at the card's start speed
  ASSERT_EQ(StartIndex(link, kBase, 1), 0);
  trace.Clear();
  // Status 1 reports the refused letter, even though the value 20 that follows it is taken.
  EXPECT_EQ(SetAcceleration(link, kBase, 1, 20), 1);
  EXPECT_EQ(BytesTo(trace.Lines(), 0x303), std::vector<int>{20});
  // The index move of about 0.5 s has ended within the letter's and the value's waits.
  EXPECT_FALSE(sim.Moving(1));
}

}  // namespace
}  // namespace tqr
