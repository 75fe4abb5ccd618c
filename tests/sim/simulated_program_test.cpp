// The simulated card's processor running a held program, seen from its ports: what it
// makes of every byte in memory, how the PC's commands fit between the program's
// steps, and that it catches up with the clock at any look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/clock.h"
#include "board/motion.h"
#include "board/transfer.h"
#include "sim/simulated_board.h"

namespace tqr {
namespace {

using Bytes = std::vector<uint8_t>;

// A card on a clock that moves only when the test moves it.
struct Card {
  // Bytes strobed straight into the ports, without waiting for the ready bit.
  void Send(int axis, const Bytes& bytes) {
    for (uint8_t byte : bytes) {
      sim.Out(0x301, 6);
      sim.Out(axis == 1 ? 0x303 : 0x305, byte);
      sim.Out(0x301, axis == 1 ? 4 : 2);
      sim.Out(0x301, 7);
    }
  }
  // `memory` stored under a header, then "R" after the pause that ends the download.
  void Run(int axis, const Bytes& memory) {
    Bytes download = {'E', 0, static_cast<uint8_t>(memory.size() - 1)};
    download.insert(download.end(), memory.begin(), memory.end());
    Send(axis, download);
    clock.Advance(0.1);
    Send(axis, {'R', 0});
  }
  bool Ready(int axis) { return sim.In(0x300) & (axis == 1 ? 0x01 : 0x04); }
  CardProgramView Program(int axis = 1) { return sim.View().axes[axis - 1].program; }
  long Position(int axis = 1) { return sim.View().axes[axis - 1].position; }
  double Seconds(double steps) const { return steps / sim.StepRate(1); }

  FakeClock clock{0, 0};
  SimulatedBoard sim{clock};
};

// Every letter takes the operand bytes the station sends with it, from the PC and in a
// download, so the byte after them is a command of its own.
TEST(SimulatedProgram, EachLetterTakesTheOperandBytesTheStationSends) {
  const struct {
    uint8_t letter;
    Bytes from_pc;  // operand bytes
    Bytes sent;     // operand bytes in a download, a "," included
    Bytes stored;   // what program memory keeps of them
  } cases[] = {
      {.letter = 'A', .from_pc = {5}, .sent = {5}, .stored = {5}},
      {.letter = 'D', .from_pc = {5}, .sent = {5}, .stored = {5}},
      {.letter = 'B', .from_pc = {5}, .sent = {5}, .stored = {5}},
      {.letter = 'M', .from_pc = {5}, .sent = {5}, .stored = {5}},
      {.letter = 'F', .from_pc = {5}, .sent = {5}, .stored = {5}},
      {.letter = 'H', .from_pc = {1}, .sent = {1}, .stored = {1}},
      {.letter = 'N', .from_pc = {144, 1}, .sent = {144, 1}, .stored = {144, 1}},
      {.letter = 'P', .from_pc = {144, 1}, .sent = {144, 1}, .stored = {144, 1}},
      {.letter = 'G', .from_pc = {}, .sent = {}, .stored = {}},
      {.letter = 'Z', .from_pc = {}, .sent = {}, .stored = {}},
      {.letter = 'Q', .from_pc = {}, .sent = {}, .stored = {}},
      {.letter = 'R', .from_pc = {0}, .sent = {0}, .stored = {0}},
      {.letter = 'V', .from_pc = {'N'}, .sent = {'N'}, .stored = {'N'}},
      {.letter = 'L', .from_pc = {}, .sent = {3, ',', 0}, .stored = {3, 0}},
      {.letter = 'I', .from_pc = {}, .sent = {5, ',', 2}, .stored = {5, 2}},
      {.letter = 'O', .from_pc = {}, .sent = {7, 0}, .stored = {7, 0}},
      {.letter = 'E', .from_pc = {0, 0}, .sent = {1}, .stored = {1}},
  };
  for (const auto& c : cases) {
    Card pc;
    Bytes command = {c.letter};
    command.insert(command.end(), c.from_pc.begin(), c.from_pc.end());
    pc.Send(1, command);
    pc.clock.Advance(0.1);  // past a download "E" starts
    pc.Send(1, {'+'});
    ASSERT_EQ(pc.sim.Axis(1).commands.size(), 2u) << c.letter;
    EXPECT_EQ(pc.sim.Axis(1).commands.back(), "+") << c.letter;

    Card download;
    Bytes memory = {c.letter};
    memory.insert(memory.end(), c.stored.begin(), c.stored.end());
    memory.push_back('-');
    Bytes burst = {'E', 0, static_cast<uint8_t>(memory.size() - 1), c.letter};
    burst.insert(burst.end(), c.sent.begin(), c.sent.end());
    burst.push_back('-');
    download.Send(1, burst);
    EXPECT_EQ(download.sim.Axis(1).program, memory) << c.letter;
  }
}

// What the processor makes of memory the station never writes, and of the end of it.
TEST(SimulatedProgram, HaltsOrEndsAtMemoryItCannotCarryOut) {
  const struct {
    const char* what;
    Bytes memory;
    ProgramRun run;
    int offset;
    const char* reason;
  } cases[] = {
      {"a byte that is no command", {'+', 'X'}, ProgramRun::kHalted, 1, "X?"},
      {"an unprintable byte", {'+', '+', 200}, ProgramRun::kHalted, 2, "#200?"},
      {"a run command", {'R', 0}, ProgramRun::kHalted, 0, "R?"},
      {"a read-back command", {'V', 'N'}, ProgramRun::kHalted, 0, "V?"},
      {"OUT with two operand bytes", {'O', 7, 0, 'G'}, ProgramRun::kHalted, 0, "O"},
      {"operands cut off by the end", {'A', 5, 'N', 5}, ProgramRun::kEnded, 2, ""},
      {"a jump past the end", {'L', 0, 200, 'G'}, ProgramRun::kEnded, 200, ""},
      {"Q before the end", {'Q', 'G'}, ProgramRun::kQuit, 0, ""},
      {"a loop without a count is a plain jump, for ever",
       {'L', 0, 0},
       ProgramRun::kRunning,
       0,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Card card;
    card.Run(1, c.memory);
    card.clock.Advance(1);
    const CardProgramView program = card.Program();
    EXPECT_EQ(program.run, c.run);
    EXPECT_EQ(program.offset, c.offset);
    EXPECT_EQ(program.reason, c.reason);
    EXPECT_FALSE(card.sim.Moving(1));
  }
}

// Between the program's steps the PC's commands go through: during the program's move
// the ready bit stays set, a command then waits for the move's end with the ready bit
// clear, and is carried out before the program's next step.
TEST(SimulatedProgram, ThePCsCommandsGoInBetweenTheProgramsSteps) {
  Card card;
  card.Run(1, {'N', 100, 0, 'G', 'G'});
  card.clock.Advance(card.Seconds(50));
  EXPECT_TRUE(card.sim.Moving(1));
  EXPECT_TRUE(card.Ready(1)) << "the program's move leaves the axis open to the PC";
  card.Send(1, {'N', 30, 0});
  EXPECT_FALSE(card.Ready(1)) << "the PC's command waits for the move";
  EXPECT_EQ(card.sim.Axis(1).steps_to_index, 100);
  card.clock.Advance(card.Seconds(50) + 2 * kProgramStepTime);
  EXPECT_EQ(card.sim.Axis(1).steps_to_index, 30);
  EXPECT_TRUE(card.Ready(1)) << "the program's second move runs";
  EXPECT_EQ(card.Program().offset, 4);
  card.clock.Advance(1);
  EXPECT_EQ(card.Position(), 130);
  EXPECT_EQ(card.Program().run, ProgramRun::kEnded);

  // A move the PC starts while the program runs keeps the ready bit clear, as ever,
  // and the program waits for it.
  card.Run(1, {'+', 'L', 0, 0});
  card.Send(1, {'N', 20, 0, 'G'});
  EXPECT_FALSE(card.Ready(1));
  card.clock.Advance(card.Seconds(20) + kProgramStepTime / 2);
  EXPECT_TRUE(card.Ready(1));
  EXPECT_EQ(card.Position(), 150);
  EXPECT_EQ(card.sim.Axis(1).commands.back(), "G") << "the PC's commands are logged";
}

// The station's own transfers to an axis whose program moves back to back: the bytes
// go in at once, none waits out a time limit.
TEST(SimulatedProgram, TheStationReachesAnAxisWhoseProgramMoves) {
  FakeClock clock(1e-6, 0);
  SimulatedBoard sim(clock);
  BoardLink link{sim, clock};
  SendText(link, 768, 2, "E");
  SendNumber(link, 768, 2, 0, 1);
  SendNumber(link, 768, 2, 4, 1);
  for (uint8_t byte : Bytes{'N', 0x10, 0x27, 'G', 'L', 0, ',', 3})
    SendNumber(link, 768, 2, byte, 1);
  clock.Advance(0.1);
  RunProgram(link, 768, 2);
  clock.Advance(1);
  ASSERT_TRUE(sim.Moving(2));
  const double before = clock.Peek();
  EXPECT_EQ(SendQuit(link, 768, 2), kStatusOk);
  EXPECT_LT(clock.Peek() - before, 0.001);
  EXPECT_FALSE(sim.Moving(2));
  EXPECT_EQ(sim.View().axes[1].program.run, ProgramRun::kStopped);
  EXPECT_EQ(RunProgram(link, 768, 2), kStatusOk);
  EXPECT_EQ(sim.View().axes[1].program.run, ProgramRun::kRunning);
}

// One look after a long time gives what looking all along gives.
TEST(SimulatedProgram, CatchesUpAtOneLookAsIfFollowedAllAlong) {
  // For ever: 7 steps plus, 3 steps minus.
  const Bytes memory = {'N', 7, 0, 'G', '-', 'N', 3, 0, 'G', '+', 'L', 0, 0};
  Card followed, left;
  followed.Run(1, memory);
  left.Run(2, memory);
  for (int i = 0; i < 10000; ++i) {
    followed.clock.Advance(0.001);
    followed.sim.In(0x300);
  }
  left.clock.Advance(10);
  const CardAxisView a = followed.sim.View().axes[0];
  const CardAxisView b = left.sim.View().axes[1];
  EXPECT_GT(a.position, 1000);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.program, b.program);
  EXPECT_EQ(a.moving, b.moving);
}

// An endless loop nobody looked at for a day costs one bounded catching up; the
// program still runs afterwards.
TEST(SimulatedProgram, ALongUnwatchedLoopIsCaughtUpWithinBounds) {
  Card card;
  card.Run(1, {'+', 'L', 0, 0});
  card.clock.Advance(86400);
  EXPECT_EQ(card.Program().run, ProgramRun::kRunning);
  card.clock.Advance(0.01);
  EXPECT_EQ(card.Program().run, ProgramRun::kRunning);
  EXPECT_TRUE(card.Ready(1));
}

// Without "R" nothing runs, and a PC command after a program ended acts at once again.
TEST(SimulatedProgram, AfterItsEndTheAxisIsThePCsAlone) {
  Card card;
  card.Send(1, {'E', 0, 1, 'N', 9});  // announced two bytes, got two
  card.clock.Advance(1);
  EXPECT_EQ(card.Program().run, ProgramRun::kNotStarted);
  EXPECT_EQ(card.sim.Axis(1).steps_to_index, 0);
  card.Run(1, {'+'});
  card.clock.Advance(1);
  EXPECT_EQ(card.Program().run, ProgramRun::kEnded);
  card.Send(1, {'N', 10, 0, 'G'});
  EXPECT_FALSE(card.Ready(1));
  EXPECT_TRUE(card.sim.Moving(1));
}

}  // namespace
}  // namespace tqr
