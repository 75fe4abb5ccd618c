#pragma once
// One axis of the simulated card: what it holds from the PC, its logs, and the state
// of its handshake, download, move and program processor. The card's time is read
// through CardTime so a program step sees its own moment, not the clock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/clock.h"
#include "sim/card_view.h"

namespace tqr {

// The command logs keep at least this many of their latest entries and at most twice
// as many: a station that runs for days must not fill its memory with them.
inline constexpr size_t kLogKeep = 2048;

// Adds `entry` to a log, dropping its oldest half once it is full.
template <class T>
void AppendToLog(std::vector<T>& log, T entry) {
  if (log.size() >= 2 * kLogKeep) log.erase(log.begin(), log.end() - kLogKeep);
  log.push_back(std::move(entry));
}

// What one axis holds; readable by tests.
struct SimulatedAxis {
  int base_code = 0;              // "B"
  int max_code = 0;               // "M"
  int divider = 1;                // "F"; 0 runs like 1
  int acceleration = 0;           // "A"
  int deceleration = 0;           // "D"
  int steps_to_index = 0;         // "N", steps
  int position_to_move_to = 0;    // "P", steps
  bool move_to_position = false;  // the later of "N" and "P" chooses what "G" does
  int direction = +1;             // "+" is +1, "-" is -1
  long position = 0;              // steps
  int home_type = 0;              // "H"
  int program_runs = 0;           // "R" received
  // The logs below keep their latest kLogKeep entries at least (see AppendToLog).
  // Every command taken from the PC, as text: its letter, then each operand byte in
  // decimal ("A 10", "E 0 5"); "N" and "P" show their 16-bit value ("N 400"); "VN" and
  // the like as two letters. A byte that is no command shows as itself ("X"), or as
  // "#200". What a running program carries out is not logged here.
  std::vector<std::string> commands;
  std::vector<uint8_t> received;  // every byte the axis took, in order
  // The program memory the last header "E", 0, last offset filled: the bytes after it,
  // up to the last offset or the end of the burst, without the "," separators of "L"
  // and "I". They are kept, not carried out.
  std::vector<uint8_t> program;
};

// A command letter and the operand bytes that came with it.
struct ReceivedCommand {
  uint8_t letter = 0;
  std::array<uint8_t, 2> operands{};
  int count = 0;  // operand bytes
};

// The card's time: the moment of the program step being carried out, else the clock,
// read afresh on every call.
class CardTime {
 public:
  explicit CardTime(Clock& clock) : clock_(clock) {}
  double Now() { return step_ ? *step_ : clock_.Now(); }
  void BeginStep(double at) { step_ = at; }
  void EndStep() { step_.reset(); }

 private:
  Clock& clock_;
  std::optional<double> step_;
};

// The byte-level link to the PC.
struct AxisHandshake {
  bool taken = false;      // a strobed byte holds ready clear until 7
  bool requested = false;  // a read request holds both bits clear until 7
  uint8_t latch = 0;       // command port
  uint8_t reply_port = 0;
  std::vector<uint8_t> reply;  // bytes still to answer
  size_t reply_next = 0;
  ReceivedCommand command;  // being received
  int operands_needed = 0;
};

// A program download being taken into memory.
struct ProgramDownload {
  bool storing = false;
  double last_stored = 0;   // card time of its last byte
  size_t program_size = 0;  // bytes the header announced
  uint8_t stored_letter = 0;
  int stored_operands = 0;  // bytes still due to the stored command, a "," included
};

struct AxisMove {
  bool moving = false;
  double start = 0;  // card time
  double end = 0;    // card time
  long start_position = 0;
  long end_position = 0;
};

// The axis's program processor.
struct Processor {
  CardProgramView view;                 // its command is filled in by the snapshot
  size_t next = 0;                      // offset of the next command
  bool stepped = false;                 // a command was carried out since "R"
  double next_at = 0;                   // the card time of its next step at the earliest
  bool program_move = false;            // the running move is the program's
  std::array<uint8_t, 256> counters{};  // per loop command, by its offset
  // A command from the PC that came during the program's move, for its end.
  std::optional<ReceivedCommand> pending;
  double pending_at = 0;
  bool Running() const { return view.run == ProgramRun::kRunning; }
};

struct CardAxis {
  SimulatedAxis axis;
  AxisHandshake handshake;
  ProgramDownload download;
  AxisMove move;
  Processor processor;
  bool fitted = true;
  bool started = false;              // "R" since the last program header "E"
  std::vector<ProgramLineAt> lines;  // the station's lines of the held program
  uint64_t changes = 0;              // to what the snapshot shows, but a move's progress
};

}  // namespace tqr
