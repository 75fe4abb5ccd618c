#pragma once
// A read-only snapshot of the simulated card, taken at one moment: what an operator
// would see if the card had lamps and a display.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tqr {

// How the program an axis holds stands: not started since its download, running, or
// how it ended.
enum class ProgramRun {
  kNotStarted,
  kRunning,
  kEnded,    // ran past its last byte
  kQuit,     // its own "Q"
  kStopped,  // "Q" from the PC
  kHalted,   // at a command the card cannot carry out
};

struct CardProgramView {
  ProgramRun run = ProgramRun::kNotStarted;
  int offset = 0;       // running: of the command being carried out; ended: where
  std::string command;  // running: that command as in the command log ("N 400")
  std::string reason;   // halted: the byte it halted at ("O"; "X?" for no command)
  bool operator==(const CardProgramView&) const = default;
};

// A line of the station's program where its download put it in an axis's memory.
struct ProgramLineAt {
  int offset = 0;
  int line = 0;
  std::string mnemonic;
  bool operator==(const ProgramLineAt&) const = default;
};

struct CardAxisView {
  bool fitted = false;
  long position = 0;  // steps, counting the part of a running move already run
  bool moving = false;
  int progress = 0;    // percent of the running move done, 0-99 while it runs
  int direction = +1;  // +1 for "+", -1 for "-"
  double base_hz = 0;  // decoded from the base code and the divider received
  double max_hz = 0;   // decoded from the maximum code and the divider received
  int acceleration = 0;
  int deceleration = 0;
  int steps_to_index = 0;
  size_t program_bytes = 0;  // held from the last download
  bool started = false;      // "R" arrived since the last download
  CardProgramView program;   // what the card's processor does with it
  // The held program's lines as the station downloaded them, in offset order; empty
  // where the station does not know them.
  std::vector<ProgramLineAt> lines;
  bool operator==(const CardAxisView&) const = default;
};

// One command as the card carried it out.
struct CardCommandView {
  int axis = 1;      // 1 (A) or 2 (B)
  std::string text;  // letter and operands, as in the axis's command log ("N 400")
  bool operator==(const CardCommandView&) const = default;
};

struct CardView {
  static constexpr size_t kRecentCommands = 4;

  std::array<CardAxisView, 2> axes;     // A, B
  uint8_t outputs = 0;                  // the output latch: output 1 in bit 5, output 6 in bit 0
  uint8_t inputs = 0;                   // bit n - 1 set while input n is on
  std::vector<CardCommandView> recent;  // the latest commands of both axes, oldest first
  bool operator==(const CardView&) const = default;
};

}  // namespace tqr
