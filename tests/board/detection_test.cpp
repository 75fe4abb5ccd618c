/*
 * Tests board detection, the base address check and the axis reset against the simulated card,
 * with small PortIo wrappers between the card and the link. AccessBudget throws once too many port
 * accesses are made, so a loop that never ends fails instead of hanging. WrongReply inverts every
 * byte read from one port, and TimedWrites records each write with the fake clock's time. Each
 * test builds the chain card, then trace or wrappers, then BoardLink, so all link traffic passes
 * through every layer before reaching the card. Expected traces come from board_support.h helpers
 * that spell out each byte's six port accesses.
 */
#include "board/detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "board/axis_parameters.h"
#include "board/board_support.h"
#include "board/motion.h"
#include "support/test_station.h"

namespace tqr {
namespace {

using testing::ByteTrace;
using testing::ByteTraces;
using testing::CountOf;
using testing::Join;
using testing::kBase;
using testing::kDefaults;
using testing::kStops;
using testing::LastControlWrite;
using testing::Lines;
using testing::TestLog;

// Stops a test that would otherwise spin for ever on a card that never answers.
class AccessBudget final : public PortIo {
 public:
  // The budget counts accesses, not time, so it also catches a loop that never advances the fake
  // clock.
  explicit AccessBudget(PortIo& inner, long budget = 5'000'000) : inner_(inner), left_(budget) {}
  uint8_t In(uint16_t port) override {
    Spend();
    return inner_.In(port);
  }
  void Out(uint16_t port, uint8_t value) override {
    Spend();
    inner_.Out(port, value);
  }

 private:
  // Every In and Out costs one access; once the count goes below zero the test fails with this
  // message rather than spinning.
  void Spend() {
    if (--left_ < 0) throw std::runtime_error("the card was polled without end");
  }
  PortIo& inner_;
  long left_;
};

// Answers with the reply byte of one port turned over: an axis that gets the test
// count wrong.
class WrongReply final : public PortIo {
 public:
  WrongReply(PortIo& inner, uint16_t reply_port) : inner_(inner), port_(reply_port) {}
  uint8_t In(uint16_t port) override {
    const uint8_t value = inner_.In(port);
    // Only reads of the chosen port are inverted; other reads and all writes pass through
    // unchanged, so only that axis's read-back differs.
    return port == port_ ? static_cast<uint8_t>(~value) : value;
  }
  void Out(uint16_t port, uint8_t value) override { inner_.Out(port, value); }

 private:
  PortIo& inner_;
  uint16_t port_;
};

// Every write with the time it went out.
class TimedWrites final : public PortIo {
 public:
  TimedWrites(PortIo& inner, FakeClock& clock) : inner_(inner), clock_(clock) {}
  uint8_t In(uint16_t port) override { return inner_.In(port); }
  void Out(uint16_t port, uint8_t value) override {
    char line[24];
    std::snprintf(line, sizeof line, "out %03x %02x", port, value);
    // The time is taken before the write reaches the card, so each entry carries the moment the
    // write was issued.
    writes.emplace_back(line, clock_.Peek());
    inner_.Out(port, value);
  }
  std::vector<std::pair<std::string, double>> writes;

 private:
  PortIo& inner_;
  FakeClock& clock_;
};

// ---------------------------------------------------------------------------------
// DetectBoard

TEST(DetectBoard, GivesTheCodeOfTheAxesThatAnswer) {
  // Codes: no axis gives 0, axis A alone 1, both 2, and axis B alone 99.
  const struct {
    FittedAxes fitted;
    float code;
  } cases[] = {
      {FittedAxes::kNone, 0},
      {FittedAxes::kA, 1},
      {FittedAxes::kBoth, 2},
      {FittedAxes::kB, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    FakeClock clock;
    SimulatedBoard sim(clock, 0x300, c.fitted);
    TracingPortIo trace(sim);
    AccessBudget budget(trace);
    BoardLink link{budget, clock};
    EXPECT_EQ(DetectBoard(link, kBase), c.code);
    // A fitted axis logs the count letter with its value and the read-back request, and keeps that
    // count as its index steps; an unfitted one logs nothing.
    const bool a = c.fitted == FittedAxes::kA || c.fitted == FittedAxes::kBoth;
    const bool b = c.fitted == FittedAxes::kB || c.fitted == FittedAxes::kBoth;
    EXPECT_EQ(sim.Axis(1).commands, a ? TestLog(kTestCountA) : Lines{});
    EXPECT_EQ(sim.Axis(2).commands, b ? TestLog(kTestCountB) : Lines{});
    if (a) {
      EXPECT_EQ(sim.Axis(1).steps_to_index, kTestCountA);
    }
    if (b) {
      EXPECT_EQ(sim.Axis(2).steps_to_index, kTestCountB);
    }
    // 0x07 is the control value each byte's handshake ends with in ByteTrace.
    EXPECT_EQ(LastControlWrite(trace.Lines()), "out 301 07") << "the card must be left idle";
  }
}

TEST(DetectBoard, AnAxisThatAnswersWrongCountsAsAbsent) {
  const struct {
    uint16_t reply_port;
    float code;
  } cases[] = {{0x302, 99}, {0x304, 1}};
  for (const auto& c : cases) {
    FakeClock clock;
    SimulatedBoard sim(clock);
    WrongReply wrong(sim, c.reply_port);
    BoardLink link{wrong, clock};
    EXPECT_EQ(DetectBoard(link, kBase), c.code) << std::hex << c.reply_port;
  }
}

TEST(DetectBoard, ADeviceThatNeverChangesItsBitsGivesNoAxisAndReturns) {
  // Statuses cover all bits clear, all set and mixes; each must yield code 0, and the clock bound
  // shows every wait was limited.
  for (uint8_t status : {0x00, 0x01, 0x04, 0x05, 0x0A, 0x0F, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(status));
    FakeClock clock;
    SimulatedBoard sim(clock);
    sim.SetStuck(status);
    AccessBudget budget(sim);
    BoardLink link{budget, clock};
    const double start = clock.Peek();
    EXPECT_EQ(DetectBoard(link, kBase), 0);
    EXPECT_LT(clock.Peek() - start, 3 * kUnlimitedWaitBound) << "every wait must be bounded";
  }
}

TEST(DetectBoard, ACardThatFreezesDuringTheReadBackCountsThatAxisAsAbsent) {
  // Each axis takes five bytes ("N", two count bytes, "VN") before it is read back.
  const struct {
    int bytes;
    uint8_t status;
    float code;
  } cases[] = {
      {5, 0x00, 0},  // axis A never ready for the read request
      {5, 0x0F, 0},  // axis A never puts its reply out
      {10, 0x00, 1},
      {10, 0x0F, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bytes << " bytes, status " << int{c.status});
    FakeClock clock;
    SimulatedBoard sim(clock);
    // With 5 bytes the card freezes right after axis A's writes, so neither axis is read back and
    // the code is 0; with 10, only axis B's read-back meets the frozen card, so the code is 1.
    sim.StickAfterBytes(c.bytes, c.status);
    TracingPortIo trace(sim);
    AccessBudget budget(trace);
    BoardLink link{budget, clock};
    EXPECT_EQ(DetectBoard(link, kBase), c.code);
    EXPECT_EQ(LastControlWrite(trace.Lines()), "out 301 07")
        << "no read request may be left standing";
  }
}

TEST(AddressAccepted, AboveTheSystemPortsWithRoomForEightPorts) {
  const struct {
    float address;
    bool accepted;
  } cases[] = {{0, false},     {0xFF, false},   {0x100, true},    {0x300, true},
               {0xFFF8, true}, {0xFFF9, false}, {0x10000, false}, {-768, false}};
  for (const auto& c : cases)
    EXPECT_EQ(AddressAccepted(c.address), c.accepted) << std::hex << c.address;
}

// ---------------------------------------------------------------------------------
// InitAxis

// One stop write to an idle axis: the byte's handshake as the card sees it, and a
// last look that it is ready again.
Lines StopTrace(int axis) {
  // The stop byte's six accesses, plus one more status read showing 0f.
  return Join({ByteTrace(axis, 'Q'), {"in 300 -> 0f"}});
}

// Three stops, then the defaults: acceleration 10, deceleration 10, base code 232, max code 255,
// divider 24, count 400 sent as 144 and 1, and "+"; then the output port is written with 0, then
// "Z".
Lines ResetTrace(int axis) {
  return Join({StopTrace(axis),
               StopTrace(axis),
               StopTrace(axis),
               ByteTraces(axis, {'A', 10, 'D', 10, 'B', 232, 'M', 255, 'F', 24, 'N', 144, 1, '+'}),
               {"out 307 00"},
               ByteTrace(axis, 'Z')});
}

class InitAxisTest : public ::testing::Test, public testing::TracedBoard {};

TEST_F(InitAxisTest, StopsTheAxisThenSendsTheDefaults) {
  for (int axis : {1, 2}) {
    SCOPED_TRACE(axis);
    trace.Clear();
    // The trace is cleared per axis so each comparison covers one reset only; each axis's command
    // log holds its own reset.
    EXPECT_EQ(InitAxis(link, kBase, axis), 0);
    EXPECT_EQ(trace.Lines(), ResetTrace(axis));
    EXPECT_EQ(sim.Axis(axis).commands, Join({kStops, kDefaults}));
  }
}

TEST_F(InitAxisTest, AnAxisNumberThatNamesNeitherResetsBoth) {
  // Both 0 and 99 lead to a full reset of axis 1, then of axis 2.
  for (float axis : {0.0f, 99.0f}) {
    trace.Clear();
    EXPECT_EQ(InitAxis(link, kBase, axis), 0);
    EXPECT_EQ(trace.Lines(), Join({ResetTrace(1), ResetTrace(2)})) << axis;
  }
}

TEST_F(InitAxisTest, AFailedAccelerationEndsItAtOnce) {
  sim.StickAfterBytes(3, 0x00);  // the three stops arrive, then the card freezes
  EXPECT_EQ(InitAxis(link, kBase, 1), 1);
  Lines writes;
  // Only writes are kept, so the status reads of the failed wait do not matter; each stop is the
  // four writes of one byte handshake with 0x51 as data.
  for (const std::string& line : trace.Lines())
    if (line.rfind("out", 0) == 0) writes.push_back(line);
  Lines stops;
  for (int i = 0; i < 3; ++i)
    stops = Join({stops, {"out 301 06", "out 303 51", "out 301 04", "out 301 07"}});
  EXPECT_EQ(writes, stops) << "nothing may follow the failed acceleration";
}

TEST_F(InitAxisTest, ALaterFailureIsReportedAndTheRestStillGoesOut) {
  sim.StickAfterBytes(5, 0x00);  // stops and "A 10" arrive
  // The card freezes before "D"; the call reports 1 but goes on through the remaining steps.
  EXPECT_EQ(InitAxis(link, kBase, 1), 1);
  EXPECT_EQ(sim.Axis(1).commands, Join({kStops, {"A 10"}}));
  EXPECT_EQ(CountOf(trace.Lines(), "out 307 00"), 1) << "the outputs are switched off all the same";
}

TEST(InitAxis, AMovingAxisGetsTheWholePauseAfterTheStopWriteItCannotShow) {
  FakeClock clock;
  SimulatedBoard sim(clock);
  TimedWrites timed(sim, clock);
  BoardLink link{timed, clock};
  // 60000 steps keep the axis moving when InitAxis starts, as the ASSERT confirms.
  SetIndexCount(link, kBase, 1, 60000);
  StartIndex(link, kBase, 1);
  ASSERT_TRUE(sim.Moving(1));
  // Clearing the writes leaves only the reset's own, so the first matched strobe belongs to the
  // first stop.
  timed.writes.clear();
  EXPECT_EQ(InitAxis(link, kBase, 1), 0);
  EXPECT_FALSE(sim.Moving(1));
  // Time from each strobe to the 7 that ends it.
  std::vector<double> held;
  const auto& w = timed.writes;
  // A stop strobe is a 0x04 control write right after 0x51 on port 0x303; held is the time to the
  // next write, collected for the first three stops.
  for (size_t i = 1; i + 1 < w.size() && held.size() < 3; ++i)
    if (w[i].first == "out 301 04" && w[i - 1].first == "out 303 51")
      held.push_back(w[i + 1].second - w[i].second);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_GE(held[0], 0.1) << "the first stop write reaches the moving axis";
  // The move's "N 60000" and "G" stay in the log ahead of the stops and defaults.
  EXPECT_EQ(sim.Axis(1).commands, Join({{"N 60000", "G"}, kStops, kDefaults}));
}

// Where nothing takes bytes (an empty slot, or an axis not fitted, whose lines float
// high), the reset ends at the first stop write: each further byte would only wait out
// its time limit, seconds in all.
TEST(InitAxis, AnAxisThatTakesNoStopWriteEndsTheResetThere) {
  for (const bool slot_empty : {true, false}) {
    for (int axis : {1, 2}) {
      SCOPED_TRACE(std::string(slot_empty ? "empty slot" : "axis not fitted") + ", axis " +
                   std::to_string(axis));
      FakeClock clock;
      testing::EmptySlot empty;
      SimulatedBoard sim(clock, 0x300, FittedAxes::kNone);
      // The empty slot stands in for the whole card, while the not-fitted case uses the simulated
      // card built with no axes.
      PortIo& io = slot_empty ? static_cast<PortIo&>(empty) : sim;
      TimedWrites timed(io, clock);
      BoardLink link{timed, clock};
      const double start = clock.Peek();
      EXPECT_EQ(InitAxis(link, kBase, axis), 1);
      Lines writes;
      for (const auto& w : timed.writes) writes.push_back(w.first);
      const std::string command = axis == 1 ? "out 303 51" : "out 305 51";
      const std::string strobe = axis == 1 ? "out 301 04" : "out 301 02";
      EXPECT_EQ(writes, (Lines{"out 301 06", command, strobe, "out 301 07"}));
      ASSERT_EQ(timed.writes.size(), 4u);
      // The gap between the strobe and the closing 0x07 is the stop's pause; the clock bound shows
      // no later byte waited out a limit.
      EXPECT_GE(timed.writes[3].second - timed.writes[2].second, 0.1)
          << "the stop write still gets its whole pause";
      EXPECT_LT(clock.Peek() - start, 0.2);
    }
  }
}

}  // namespace
}  // namespace tqr
