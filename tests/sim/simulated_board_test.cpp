/*
 * Drives the simulated card through its I/O ports the way a driver would, and checks the status
 * byte, the bytes each axis keeps and the replies it gives. The fixture's helpers carry out the
 * handshake. To send, they write control 6, then the byte on 0x303 for axis A or 0x305 for B, then
 * strobe 4 or 2, then 7. To read, they request with 5 or 3, read 0x302 or 0x304, and end with 7.
 * Status at 0x300 holds a ready bit and a reply flag per axis, all set at rest, so an idle card
 * reads 0x0F. The fixture's FakeClock decides how long moves take.
 */
#include "sim/simulated_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/clock.h"

namespace tqr {
namespace {

using Lines = std::vector<std::string>;

// The card driven port by port, without the driver.
class SimulatedBoardTest : public ::testing::Test {
 protected:
  uint8_t Status() { return sim.In(0x300); }
  void Control(uint8_t value) { sim.Out(0x301, value); }
  // One byte with the strobe and the closing 7.
  void Send(int axis, uint8_t byte) {
    // 6 before the data byte makes the next 4 or 2 the strobe that hands it over, and the closing
    // 7 lets the ready bit return.
    Control(6);
    sim.Out(axis == 1 ? 0x303 : 0x305, byte);
    Control(axis == 1 ? 4 : 2);
    Control(7);
  }
  void Send(int axis, const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes) Send(axis, byte);
  }
  // One reply byte: request, read, 7.
  uint8_t Read(int axis) {
    Control(axis == 1 ? 5 : 3);
    const uint8_t byte = sim.In(axis == 1 ? 0x302 : 0x304);
    Control(7);
    return byte;
  }

  FakeClock clock;
  SimulatedBoard sim{clock};
};

// Strobe 4 clears bit 0, axis A's ready bit, taking 0x0F to 0x0E until 7 comes; strobe 2 clears
// bit 2 for axis B, giving 0x0B.
TEST_F(SimulatedBoardTest, TakenByteHoldsReadyClearUntilSeven) {
  EXPECT_EQ(Status(), 0x0F);
  Control(6);
  sim.Out(0x303, 'A');
  Control(4);
  EXPECT_EQ(Status(), 0x0E);
  Control(6);
  Control(4);  // no second byte from the same strobe
  EXPECT_EQ(Status(), 0x0E);
  Control(7);
  EXPECT_EQ(Status(), 0x0F);
  EXPECT_EQ(sim.Axis(1).received, std::vector<uint8_t>{'A'});

  Control(6);
  sim.Out(0x305, 'Z');
  Control(2);
  EXPECT_EQ(Status(), 0x0B);
  Control(7);
  EXPECT_EQ(Status(), 0x0F);
  EXPECT_EQ(sim.Axis(2).received, std::vector<uint8_t>{'Z'});
}

// VN replies with steps_to_index low byte first, so 0x1234 comes back as 0x34 then 0x12; request 5
// also clears bit 0, and 7 restores it while a byte still waits.
TEST_F(SimulatedBoardTest, ReadRequestClearsBothBitsUntilSeven) {
  Send(1, {'N', 0x34, 0x12, 'V', 'N'});
  EXPECT_EQ(Status(), 0x0D);  // axis A's reply flag is clear: two bytes wait
  Control(5);
  EXPECT_EQ(Status(), 0x0C);
  EXPECT_EQ(sim.In(0x302), 0x34);
  EXPECT_EQ(Status(), 0x0C);
  Control(7);
  EXPECT_EQ(Status(), 0x0D);
  EXPECT_EQ(Read(1), 0x12);
  EXPECT_EQ(Status(), 0x0F);  // reply over
}

TEST_F(SimulatedBoardTest, SevenEndsStrobeAndRequestOfBothAxes) {
  Send(2, {'V', 'F'});
  Control(6);
  sim.Out(0x303, 'G');
  Control(4);
  Control(3);
  // Bit 0 is clear from A's byte, bits 2 and 3 are cleared by B's request 3, and bit 1 is set,
  // which gives 0x02.
  EXPECT_EQ(Status(), 0x02);
  Control(7);
  // One 7 sets all four bits again, and B's one-byte reply no longer waits although 0x304 was
  // never read.
  EXPECT_EQ(Status(), 0x0F);
}

TEST_F(SimulatedBoardTest, CountComesBackFromVN) {
  const unsigned counts[] = {400, 0, 65535, 256};
  for (int axis : {1, 2}) {
    for (unsigned count : counts) {
      // 400 = 0x0190 goes out as 144, 1, and 65535 as 255, 255.
      Send(axis, {'N', uint8_t(count & 0xFF), uint8_t(count >> 8), 'V', 'N'});
      const unsigned low = Read(axis);
      EXPECT_EQ(low + 256 * Read(axis), count) << axis;
    }
  }
}

TEST_F(SimulatedBoardTest, SettingsFollowTheirLetters) {
  // N's 0xD2, 0x04 make 0x04D2 = 1234, and '-' makes direction -1.
  Send(2, {'A', 12, 'D', 13, 'B', 200, 'M', 250, 'F', 9, 'N', 0xD2, 0x04, '-', 'H', 1});
  SimulatedAxis axis = sim.Axis(2);
  EXPECT_EQ(axis.acceleration, 12);
  EXPECT_EQ(axis.deceleration, 13);
  EXPECT_EQ(axis.base_code, 200);
  EXPECT_EQ(axis.max_code, 250);
  EXPECT_EQ(axis.divider, 9);
  EXPECT_EQ(axis.steps_to_index, 1234);
  EXPECT_EQ(axis.direction, -1);
  EXPECT_EQ(axis.home_type, 1);
  EXPECT_FALSE(axis.move_to_position);
  // 0x10E1 = 4321; P marks the move absolute and '+' sets direction to 1.
  Send(2, {'P', 0xE1, 0x10, '+'});
  axis = sim.Axis(2);
  EXPECT_EQ(axis.position_to_move_to, 4321);
  EXPECT_TRUE(axis.move_to_position);
  EXPECT_EQ(axis.direction, 1);
  EXPECT_EQ(sim.Axis(1).commands, Lines{});  // axis A heard nothing
  for (auto [code, answer] : {std::pair{'F', 9}, {'B', 200}, {'M', 250}}) {
    Send(2, {'V', uint8_t(code)});
    EXPECT_EQ(Read(2), answer) << code;
  }
}

// 400 steps at codes 178 / 252 and divider 4 (1000 / 5000 Hz) take 400 / 5092.6 s.
TEST_F(SimulatedBoardTest, MoveHoldsReadyClearForItsTime) {
  Send(1, {'B', 178, 'M', 252, 'F', 4, 'N', 144, 1, '-'});
  // The rate comes from the max code and the divider: (8100 - 30 * 252) * 4 = 2160, and 11000000 /
  // 2160 ≈ 5092.6 steps/s, so 400 steps take about 0.0785 s. The base code 178 does not enter this
  // figure.
  const double move = 400 / (11000000.0 / ((8100 - 30 * 252) * 4));
  // With a zero step the clock moves only through Advance, so the checks can sit 1e-6 s on either
  // side of the move's end.
  clock.SetStep(0);
  Send(1, 'G');
  EXPECT_EQ(Status() & 0x01, 0);
  clock.Advance(move - 1e-6);
  EXPECT_EQ(Status() & 0x01, 0);
  EXPECT_TRUE(sim.Moving(1));
  EXPECT_EQ(sim.Axis(1).position, 0);
  clock.Advance(2e-6);
  EXPECT_EQ(Status() & 0x01, 1);
  // Direction '-' counts the 400 steps down from 0.
  EXPECT_EQ(sim.Axis(1).position, -400);
  EXPECT_EQ(Status() & 0x04, 0x04);  // axis B was never busy
}

TEST_F(SimulatedBoardTest, PositionMovesHomingQuitAndZero) {
  clock.SetStep(0);
  Send(1, {'M', 240, 'F', 1});
  // Each wait below is steps / rate plus 1e-6, just past the move's end.
  const double rate = sim.StepRate(1);
  Send(1, {'P', 100, 0, 'G'});  // absolute: to 100
  clock.Advance(100 / rate + 1e-6);
  EXPECT_EQ(sim.Axis(1).position, 100);
  Send(1, {'N', 50, 0, 'G'});  // relative again: 50 further
  clock.Advance(50 / rate + 1e-6);
  EXPECT_EQ(sim.Axis(1).position, 150);
  Send(1, {'H', 0});  // home runs back to 0 at the same speed
  EXPECT_TRUE(sim.Moving(1));
  clock.Advance(150 / rate + 1e-6);
  EXPECT_EQ(sim.Axis(1).position, 0);
  Send(1, {'N', 0xE8, 0x03, 'G'});  // 1000 steps, stopped after 250
  // The wait stops half a step past 250, so Q keeps the 250 whole steps made.
  clock.Advance(250.5 / rate);
  Send(1, 'Q');
  EXPECT_FALSE(sim.Moving(1));
  EXPECT_EQ(sim.Axis(1).position, 250);
  Send(1, 'Z');
  EXPECT_EQ(sim.Axis(1).position, 0);
}

TEST_F(SimulatedBoardTest, KeepsADownloadedProgramWithoutCarryingItOut) {
  Send(1, {'N', 144, 1});
  // ACCL 10, GO, GOTO 1 as the station downloads it: one burst after the header.
  Send(1, {'E', 0, 5, 'A', 10, 'G', 'L', 0, ',', 0});
  // E 0 5 announces six bytes; the ',' is dropped, and none of the stored bytes acts: there is no
  // move and acceleration is still 0.
  EXPECT_EQ(sim.Axis(1).program, (std::vector<uint8_t>{'A', 10, 'G', 'L', 0, 0}));
  EXPECT_FALSE(sim.Moving(1));
  EXPECT_EQ(sim.Axis(1).acceleration, 0);
  clock.Advance(0.1);  // the pause after a download
  Send(1, {'R', 0});
  EXPECT_EQ(sim.Axis(1).program_runs, 1);
  // Program bytes are not logged; N's two bytes are logged as one number, 144 + 256 = 400.
  EXPECT_EQ(sim.Axis(1).commands, (Lines{"N 400", "E 0 5", "R 0"}));
}

// Program memory ends at the offset the header names; separators take none of it, even
// where an operand is the separator's own byte value.
TEST_F(SimulatedBoardTest, KeepsTheAnnouncedProgramMemoryWithoutSeparators) {
  // LOOP to offset 44 44 times, INPT pattern 44 to offset 0, then "+" after the end.
  Send(1, {'E', 0, 5, 'L', ',', ',', ',', 'I', ',', ',', 0, '+'});
  // After a branch's first operand one ',' is skipped, so L , , , stores L 44 44 and I , , 0
  // stores I 44 0, six bytes in all.
  EXPECT_EQ(sim.Axis(1).program, (std::vector<uint8_t>{'L', ',', ',', 'I', ',', 0}));
  EXPECT_EQ(sim.Axis(1).commands, (Lines{"E 0 5", "+"})) << "bytes past the end are commands";
  EXPECT_EQ(sim.Axis(1).direction, +1);
  // A branch without its separator still takes two operand bytes.
  Send(2, {'E', 0, 3, 'L', 0, 0, 'G', '-'});
  EXPECT_EQ(sim.Axis(2).program, (std::vector<uint8_t>{'L', 0, 0, 'G'}));
  EXPECT_EQ(sim.Axis(2).direction, -1);
}

TEST_F(SimulatedBoardTest, UnknownBytesAreLoggedAndDoNotHoldTheCard) {
  // X takes no operand bytes, so 200 and 0 are logged as bytes of their own, marked with '#'.
  Send(2, {'X', 200, 0});
  Send(2, {'N', 144, 1, 'V', 'N'});
  EXPECT_EQ(Read(2), 144);
  EXPECT_EQ(Read(2), 1);
  EXPECT_EQ(sim.Axis(2).commands, (Lines{"X", "#200", "#0", "N 400", "VN"}));
  // received holds every byte, known or not: 3 + 5 = 8.
  EXPECT_EQ(sim.Axis(2).received.size(), 8u);
}

TEST_F(SimulatedBoardTest, LongSessionKeepsOnlyTheLatestLog) {
  constexpr size_t kCommands = 3 * kLogKeep + 100;
  for (size_t i = 0; i < kCommands; ++i) Send(1, i % 2 ? '+' : 'Z');
  Send(1, '-');
  const SimulatedAxis& axis = sim.Axis(1);
  // The logs are cut back to between kLogKeep and 2 * kLogKeep entries.
  EXPECT_GE(axis.commands.size(), kLogKeep);
  EXPECT_LE(axis.commands.size(), 2 * kLogKeep);
  EXPECT_GE(axis.received.size(), kLogKeep);
  EXPECT_LE(axis.received.size(), 2 * kLogKeep);
  // The latest entries, in order.
  const std::vector<std::string> tail(axis.commands.end() - 3, axis.commands.end());
  EXPECT_EQ(tail, (Lines{"Z", "+", "-"}));
  EXPECT_EQ(axis.received.back(), '-');
  EXPECT_EQ(sim.View().recent.back().text, "-");
}

TEST_F(SimulatedBoardTest, AnswersOnlyItsOwnPorts) {
  // 0x2FF and 0x308 lie just outside the card's ports 0x300 to 0x307.
  const uint16_t outside[] = {0x2FF, 0x308, 0x000, 0xFFFF};
  for (uint16_t port : outside) {
    sim.Out(port, 0);
    EXPECT_EQ(sim.In(port), 0xFF) << port;
  }
  for (uint16_t port : {0x301, 0x303, 0x305, 0x307}) EXPECT_EQ(sim.In(port), 0xFF) << port;
  EXPECT_EQ(Status(), 0x0F);

  FakeClock clock;
  // At base 0x310 the same offsets apply: status at 0x310, control at 0x311, axis A data at 0x313.
  SimulatedBoard at_310(clock, 0x310);
  at_310.Out(0x311, 6);
  at_310.Out(0x313, 'A');
  at_310.Out(0x311, 4);
  EXPECT_EQ(at_310.In(0x310), 0x0E);
  EXPECT_EQ(at_310.In(0x300), 0xFF);
}

TEST_F(SimulatedBoardTest, InputsAndOutputs) {
  // There are six inputs, input n on bit n - 1, each bit set while off; inputs 1 and 6 on give
  // 0x3F & ~0x21 = 0x1E.
  EXPECT_EQ(sim.In(0x306), 0x3F);  // all off
  sim.SetInput(1, true);
  sim.SetInput(6, true);
  EXPECT_EQ(sim.In(0x306), 0x1E);
  sim.SetInput(1, false);
  sim.SetInput(7, true);  // no such input
  EXPECT_EQ(sim.In(0x306), 0x1F);
  sim.Out(0x307, 33);
  EXPECT_EQ(sim.Outputs(), 33);
}

TEST_F(SimulatedBoardTest, OnlyFittedAxesTakeBytes) {
  const struct {
    FittedAxes fitted;
    bool a, b;
  } cases[] = {{FittedAxes::kNone, false, false},
               {FittedAxes::kA, true, false},
               {FittedAxes::kB, false, true},
               {FittedAxes::kBoth, true, true}};
  for (const auto& c : cases) {
    FakeClock clock;
    SimulatedBoard card(clock, 768, c.fitted);
    card.Out(0x303, 'G');
    card.Out(0x305, 'G');
    // Even without 6 or 7, strobe 4 and then strobe 2 hand each fitted axis its byte.
    card.Out(0x301, 4);
    card.Out(0x301, 2);
    // A taken byte clears the ready bit; a missing axis's bits stay set.
    const uint8_t expected = (c.a ? 0x02 : 0x03) | (c.b ? 0x08 : 0x0C);
    EXPECT_EQ(card.In(0x300), expected) << int(c.fitted);
    EXPECT_EQ(card.Axis(1).received.size(), c.a ? 1u : 0u) << int(c.fitted);
    EXPECT_EQ(card.Axis(2).received.size(), c.b ? 1u : 0u) << int(c.fitted);
  }
}

TEST_F(SimulatedBoardTest, StuckCardNeverChangesItsBits) {
  // The status reads 0x05 whatever is sent, and no byte is taken.
  sim.SetStuck(0x05);
  Send(1, 'A');
  Control(6);
  sim.Out(0x303, 'B');
  Control(4);
  EXPECT_EQ(Status(), 0x05);
  EXPECT_TRUE(sim.Axis(1).received.empty());
  sim.ClearStuck();
  Control(7);
  EXPECT_EQ(Status(), 0x0F);

  // Two bytes go in, then the status sticks at 0x00 and G is not taken.
  sim.StickAfterBytes(2, 0x00);
  Send(2, {'A', 1});
  EXPECT_EQ(Status(), 0x00);
  Send(2, 'G');
  EXPECT_EQ(sim.Axis(2).received, (std::vector<uint8_t>{'A', 1}));
}

}  // namespace
}  // namespace tqr
