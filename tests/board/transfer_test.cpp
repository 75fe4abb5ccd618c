/*
 * Tests the byte handshake under every command. SendText and SendNumber send each byte as a status
 * read, a 0x06 control write, the data write to the axis's port, a strobe (0x04 for axis A, 0x02
 * for axis B), a status read and a closing 0x07. ReadByte requests a reply byte and collects it.
 * Tests freeze the simulated card with SetStuck or StickAfterBytes and measure each wait's limit
 * on the fake clock. With halt_on_refusal set, the first byte not taken records its axis in
 * refused and silences the link; stop_asked ends long waits and sets stopped, while SendTextAnyway
 * still sends.
 */
#include "board/transfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/board_support.h"

namespace tqr {
namespace {

using testing::BytesTo;
using testing::ByteTrace;
using testing::ByteTraces;
using testing::kBase;
using Lines = std::vector<std::string>;

class TransferTest : public ::testing::Test, public testing::TracedBoard {};

TEST_F(TransferTest, OneLetterIsTheFullHandshake) {
  EXPECT_EQ(SendText(link, kBase, 1, "A"), 0);
  // ByteTrace spells out the six accesses for an idle card at 768.
  EXPECT_EQ(trace.Lines(), ByteTrace(1, 'A'));
  trace.Clear();
  EXPECT_EQ(SendText(link, kBase, 2, "A"), 0);
  EXPECT_EQ(trace.Lines(), ByteTrace(2, 'A'));
}

TEST_F(TransferTest, TextGoesOutCharacterByCharacter) {
  EXPECT_EQ(SendText(link, kBase, 1, "+Z"), 0);
  EXPECT_EQ(trace.Lines(), ByteTraces(1, {'+', 'Z'}));
}

TEST_F(TransferTest, TextWithNothingToSendTouchesNoPort) {
  // An empty text, or an axis other than 1 or 2 (1.5 included), sends nothing and still returns 0.
  const struct {
    float axis;
    std::string text;
  } cases[] = {{1, ""}, {2, ""}, {0, "A"}, {3, "A"}, {1.5f, "A"}, {-1, "A"}};
  for (const auto& c : cases) {
    trace.Clear();
    EXPECT_EQ(SendText(link, kBase, c.axis, c.text), 0) << c.axis << " '" << c.text << "'";
    EXPECT_TRUE(trace.Lines().empty()) << c.axis << " '" << c.text << "'";
  }
}

TEST_F(TransferTest, NumbersGoOutLowByteFirst) {
  // Values go out low byte first, as remainder then quotient by 256: 400 is 144 then 1, and 65536
  // is 0 then 0. For -1 the remainder is -1, written as 255, and the quotient is 0. Any axis but 1
  // goes to axis B, and a byte count other than 1 or 2 sends nothing.
  const struct {
    double value;
    int count;
    float axis;
    Lines expected;
  } cases[] = {
      {400, 2, 1, ByteTraces(1, {144, 1})},
      {65536, 2, 1, ByteTraces(1, {0, 0})},
      {-1, 2, 1, ByteTraces(1, {255, 0})},
      {-257, 2, 1, ByteTraces(1, {255, 255})},  // remainder and quotient keep the sign
      {10.5, 1, 1, ByteTraces(1, {10})},        // halfway goes to even
      {11.5, 1, 1, ByteTraces(1, {12})},
      {300, 1, 1, ByteTraces(1, {44})},  // one byte keeps the low 8 bits
      {400, 2, 2, ByteTraces(2, {144, 1})},
      {400, 2, 0, ByteTraces(2, {144, 1})},  // any axis but 1 is axis B
      {7, 1, 3, ByteTraces(2, {7})},
      {400, 3, 1, {}},
      {400, 0, 2, {}},
      {400, -1, 1, {}},
  };
  for (const auto& c : cases) {
    trace.Clear();
    // Every row returns 0, including those that send nothing.
    EXPECT_EQ(SendNumber(link, kBase, c.axis, c.value, c.count), 0)
        << c.value << " count " << c.count << " axis " << c.axis;
    EXPECT_EQ(trace.Lines(), c.expected) << c.value << " count " << c.count << " axis " << c.axis;
  }
}

TEST_F(TransferTest, PortsAreTheBaseAddressRounded) {
  FakeClock clock;
  SimulatedBoard sim(clock, 0x310);
  TracingPortIo trace(sim);
  BoardLink link{trace, clock};
  // 783.6 rounds to 784, which is 0x310, so every port sits 0x10 above the 0x300 layout.
  EXPECT_EQ(SendText(link, 783.6f, 1, "A"), 0);
  EXPECT_EQ(trace.Lines(), (Lines{"in 310 -> 0f", "out 311 06", "out 313 41", "out 311 04",
                                  "in 310 -> 0e", "out 311 07"}));
  EXPECT_EQ(sim.Axis(1).received, std::vector<uint8_t>{'A'});
}

TEST_F(TransferTest, ReadByteRequestsAndCollectsTheReply) {
  ASSERT_EQ(SendText(link, kBase, 2, "N"), 0);
  // The count 0x1234 followed by "VN" queues the reply that ReadByte then collects, low byte 0x34
  // first.
  ASSERT_EQ(SendNumber(link, kBase, 2, 0x1234, 2), 0);
  ASSERT_EQ(SendText(link, kBase, 2, "VN"), 0);
  trace.Clear();
  // Status starts at 1 so the check shows ReadByte writes 0 on success.
  BoardStatus status = 1;
  EXPECT_EQ(ReadByte(link, kBase, 2, &status), 0x34);
  EXPECT_EQ(status, 0);
  // Axis B's reply flag is clear while a reply byte waits.
  EXPECT_EQ(trace.Lines(),
            (Lines{"in 300 -> 07", "out 301 03", "in 300 -> 03", "in 304 -> 34", "out 301 07"}));
  // The second call gets the high byte 0x12 of the same reply.
  EXPECT_EQ(ReadByte(link, kBase, 2), 0x12);
}

TEST_F(TransferTest, ShortPauseWaitsOnTheClockOnly) {
  const double start = clock.Peek();
  // ShortPause lasts 0.1 s of fake clock and touches no port.
  ShortPause(link);
  EXPECT_GE(clock.Peek() - start, 0.1);
  EXPECT_LT(clock.Peek() - start, 0.11);
  EXPECT_TRUE(trace.Lines().empty());
}

TEST_F(TransferTest, TextStopsAtTheFirstLetterTheCardDoesNotTake) {
  sim.StickAfterBytes(1, 0x00);  // takes "A", then never shows ready again
  const double start = clock.Peek();
  // After "A" the card never shows ready, so "B" waits out its 0.1 s limit and "C" is never tried.
  EXPECT_EQ(SendText(link, kBase, 1, "ABC"), 1);
  const double waited = clock.Peek() - start;
  EXPECT_GE(waited, 0.1);
  EXPECT_LT(waited, 0.11);
  EXPECT_EQ(BytesTo(trace.Lines(), 0x303), std::vector<int>{'A'});
  // The last access is the failed wait's status read; no closing write follows, so the control
  // port keeps the 0x07 from "A".
  EXPECT_EQ(trace.Lines().back(), "in 300 -> 00");
  EXPECT_EQ(BytesTo(trace.Lines(), 0x301).back(), 7);  // the control port keeps its last value
}

// Each wait of the handshake, held up by a card that stops answering at that point.
// A card stuck with ready clear holds the wait before a byte; one stuck with every bit
// set holds the wait after the strobe.
TEST_F(TransferTest, EveryWaitEndsAtItsLimitWithStatusOne) {
  constexpr uint8_t kNeverReady = 0x00;
  constexpr uint8_t kNeverTakes = 0x0F;
  using Call = std::function<BoardStatus(BoardLink&)>;
  // These helpers build calls so each table row can name an axis and a byte count.
  auto text = [](float axis) {
    return [axis](BoardLink& l) { return SendText(l, kBase, axis, "AB"); };
  };
  auto number = [](float axis, int count) {
    return [axis, count](BoardLink& l) { return SendNumber(l, kBase, axis, 400, count); };
  };
  // The status is returned only when the byte read is 0; otherwise -1 makes the row fail.
  auto read = [](BoardLink& l) {
    BoardStatus status = 0;
    const int byte = ReadByte(l, kBase, 1, &status);
    return byte == 0 ? status : -1;
  };
  const struct {
    const char* wait;
    Call call;
    int bytes_taken;
    uint8_t stuck;
    double limit;
    int strobes;
  } cases[] = {
      {"text A, ready", text(1), 0, kNeverReady, 0.1, 0},
      {"text A, taken", text(1), 0, kNeverTakes, 0.1, 1},
      {"text A, second letter", text(1), 1, kNeverReady, 0.1, 1},
      {"text B, ready", text(2), 0, kNeverReady, 2.0, 0},
      {"text B, taken", text(2), 0, kNeverTakes, 0.1, 1},
      {"one byte A, ready", number(1, 1), 0, kNeverReady, 1.0, 0},
      {"one byte A, taken", number(1, 1), 0, kNeverTakes, 2.0, 1},
      {"one byte B, ready", number(2, 1), 0, kNeverReady, 2.0, 0},
      {"one byte B, taken", number(2, 1), 0, kNeverTakes, 1.0, 1},
      {"one byte axis 0, taken", number(0, 1), 0, kNeverTakes, 1.0, 1},
      {"two bytes A, low ready", number(1, 2), 0, kNeverReady, 2.0, 0},
      {"two bytes A, low taken", number(1, 2), 0, kNeverTakes, 2.0, 1},
      {"two bytes A, high ready", number(1, 2), 1, kNeverReady, 2.0, 1},
      {"two bytes A, high taken", number(1, 2), 1, kNeverTakes, 2.0, 2},
      {"two bytes B, low ready", number(2, 2), 0, kNeverReady, 2.0, 0},
      {"two bytes B, low taken", number(2, 2), 0, kNeverTakes, 1.0, 1},
      {"two bytes B, high ready", number(2, 2), 1, kNeverReady, 2.0, 1},
      {"two bytes B, high taken", number(2, 2), 1, kNeverTakes, 2.0, 2},
      {"read, ready", read, 0, kNeverReady, 2.0, 0},
      {"read, reply", read, 0, kNeverTakes, 2.0, 0},
  };
  for (const auto& c : cases) {
    testing::TracedBoard board;
    // The card takes bytes_taken bytes, then freezes with the stuck status.
    board.sim.StickAfterBytes(c.bytes_taken, c.stuck);
    const double start = board.clock.Peek();
    EXPECT_EQ(c.call(board.link), 1) << c.wait;
    const double waited = board.clock.Peek() - start;
    EXPECT_GE(waited, c.limit) << c.wait;
    // The 0.01 s band shows the wait ended at its limit, not later.
    EXPECT_LT(waited, c.limit + 0.01) << c.wait;
    int strobes = 0;
    // A strobe is a control write of 4 (axis A) or 2 (axis B), so this counts the bytes that got
    // as far as the strobe.
    for (int value : BytesTo(board.trace.Lines(), 0x301)) strobes += value == 4 || value == 2;
    EXPECT_EQ(strobes, c.strobes) << c.wait;
  }
}

// A link that halts at a refusal names the axis and sends nothing more, to either axis;
// up to the refusal its traffic is the plain link's.
TEST_F(TransferTest, AHaltingLinkSendsNothingAfterTheFirstByteNotTaken) {
  using Call = std::function<BoardStatus(BoardLink&)>;
  const struct {
    const char* what;
    Call call;
    int bytes_taken;
    int refused;
  } cases[] = {
      {"letter to A", [](BoardLink& l) { return SendText(l, kBase, 1, "AB"); }, 0, 1},
      {"second letter to B", [](BoardLink& l) { return SendText(l, kBase, 2, "AB"); }, 1, 2},
      {"one byte to A", [](BoardLink& l) { return SendNumber(l, kBase, 1, 5, 1); }, 0, 1},
      {"high byte to B", [](BoardLink& l) { return SendNumber(l, kBase, 2, 400, 2); }, 1, 2},
      {"low byte to axis 0", [](BoardLink& l) { return SendNumber(l, kBase, 0, 400, 2); }, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TracedBoard plain;
    plain.sim.StickAfterBytes(c.bytes_taken, 0x0F);  // every later byte waits out its limit
    EXPECT_EQ(c.call(plain.link), 1);
    // The plain link gives the reference trace and leaves refused at 0.
    EXPECT_EQ(plain.link.refused, 0) << "a plain link notes nothing";

    testing::TracedBoard board;
    board.link.halt_on_refusal = true;
    board.sim.StickAfterBytes(c.bytes_taken, 0x0F);
    EXPECT_EQ(c.call(board.link), 1);
    // refused holds the refused axis's number: 1 for A, 2 for B, and 2 for axis 0, which goes to
    // B.
    EXPECT_EQ(board.link.refused, c.refused);
    // Up to the refusal, the halting link's traffic matches the plain one.
    EXPECT_EQ(board.trace.Lines(), plain.trace.Lines());
    board.trace.Clear();
    const double after = board.clock.Peek();
    // After the refusal, calls to either axis return 1 at once, with no port access and no time
    // passing.
    EXPECT_EQ(SendText(board.link, kBase, 1, "G"), 1);
    EXPECT_EQ(SendNumber(board.link, kBase, 2, 7, 1), 1);
    EXPECT_EQ(SendNumber(board.link, kBase, 1, 7, 2), 1);
    EXPECT_TRUE(board.trace.Lines().empty());
    EXPECT_EQ(board.clock.Peek(), after) << "no wait either";
  }
  // Bytes that are taken leave the link as it was.
  link.halt_on_refusal = true;
  EXPECT_EQ(SendText(link, kBase, 1, "A"), 0);
  EXPECT_EQ(SendNumber(link, kBase, 2, 400, 2), 0);
  EXPECT_EQ(link.refused, 0);
}

TEST_F(TransferTest, StatusIsFreshOnEveryCall) {
  // With the card stuck not ready both calls fail; once it is cleared both succeed, so no failure
  // carries over between calls.
  sim.SetStuck(0x00);
  EXPECT_EQ(SendText(link, kBase, 1, "A"), 1);
  EXPECT_EQ(SendNumber(link, kBase, 1, 5, 1), 1);
  sim.ClearStuck();
  EXPECT_EQ(SendText(link, kBase, 1, "A"), 0);
  EXPECT_EQ(SendNumber(link, kBase, 1, 5, 1), 0);
  // "A" followed by 5 sets acceleration 5, showing the later calls reached the card.
  EXPECT_EQ(sim.Axis(1).acceleration, 5);
}

TEST_F(TransferTest, FlagTestsReportEachAxisBit) {
  const struct {
    uint8_t status;
    float axis;
    int ready;
    int reply;
  } cases[] = {
      {0x0F, 1, 0, 0}, {0x00, 1, 1, 1}, {0x01, 1, 0, 1}, {0x02, 1, 1, 0},
      {0x04, 2, 0, 1}, {0x08, 2, 1, 0}, {0x04, 0, 0, 1}, {0x03, 2, 1, 1},
  };
  for (const auto& c : cases) {
    sim.SetStuck(c.status);
    EXPECT_EQ(TestReadyFlag(link, kBase, c.axis), c.ready) << int(c.status) << " " << c.axis;
    EXPECT_EQ(TestReplyFlag(link, kBase, c.axis), c.reply) << int(c.status) << " " << c.axis;
  }
}

// A card that never shows ready is busy (a move, its own program); one that shows ready
// but never takes the strobed byte is not answering.
TEST_F(TransferTest, ALinkTellsABusyAxisFromOneThatDoesNotTakeTheByte) {
  const struct {
    uint8_t stuck;
    bool busy;
  } cases[] = {{0x00, true}, {0x0F, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stuck);
    sim.SetStuck(c.stuck);
    // A fresh link per row lets refused and refused_busy start clear.
    BoardLink fresh{trace, clock};
    fresh.halt_on_refusal = true;
    EXPECT_EQ(SendText(fresh, kBase, 2, "G"), kStatusTimedOut);
    EXPECT_EQ(fresh.refused, 2);
    // 0x00 never shows ready and counts as busy; 0x0F shows ready but never takes the byte and
    // does not.
    EXPECT_EQ(fresh.refused_busy, c.busy);
  }
}

// An operator's stop ends the 2 s bound of a busy axis at the next nap: not a refusal,
// and nothing more goes out through that link.
TEST_F(TransferTest, AStopEndsALongWaitAtOnceAndHaltsTheLink) {
  sim.SetStuck(0x00);
  // The stop counts as asked from 0.05 s on the fake clock; waits started after that end at once.
  const double stop_at = clock.Peek() + 0.05;
  link.halt_on_refusal = true;
  link.stop_asked = [&] { return clock.Peek() >= stop_at; };
  const std::function<BoardStatus()> waits[] = {
      [&] { return SendText(link, kBase, 2, "G"); },
      [&] { return SendNumber(link, kBase, 1, 400, 2); },
      [&] {
        BoardStatus status = 0;
        ReadByte(link, kBase, 1, &status);
        return status;
      },
  };
  for (const auto& wait : waits) {
    const double start = clock.Peek();
    EXPECT_EQ(wait(), kStatusTimedOut);
    // Each wait ends within 0.01 s of the later of its start and the stop.
    EXPECT_LT(clock.Peek() - std::max(start, stop_at), 0.01);
    EXPECT_TRUE(link.stopped);
    // A stop is not a refusal, so refused stays 0 while stopped is set.
    EXPECT_EQ(link.refused, 0);
  }
  trace.Clear();
  // Once stopped, the link sends nothing and fails at once.
  EXPECT_EQ(SendText(link, kBase, 1, "Z"), kStatusTimedOut);
  EXPECT_TRUE(trace.Lines().empty());
}

// The quit must reach a busy axis whatever stop is pending.
TEST_F(TransferTest, TheQuitIsNotEndedByAStop) {
  sim.SetStuck(0x00);
  link.stop_asked = [] { return true; };
  // The quit goes out and returns OK although the card never shows ready and a stop is always
  // asked.
  EXPECT_EQ(SendTextAnyway(link, kBase, 2, "Q"), kStatusOk);
  // SendTextAnyway leaves stopped false.
  EXPECT_FALSE(link.stopped);
  EXPECT_EQ(BytesTo(trace.Lines(), 0x305), std::vector<int>{'Q'});
}

}  // namespace
}  // namespace tqr
