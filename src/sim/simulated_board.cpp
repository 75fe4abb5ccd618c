#include "sim/simulated_board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "board/axis_parameters.h"
#include "board/port_map.h"

namespace tqr {
namespace {

// Operand bytes that follow each command letter; any other byte is a command without
// operands, so nothing unknown can hold the card.
int OperandCount(uint8_t letter) {
  switch (letter) {
    case 'A':
    case 'D':
    case 'B':
    case 'M':
    case 'F':
    case 'H':
    case 'R':
    case 'V':
      return 1;
    case 'N':
    case 'P':
    case 'E':
      return 2;
    default:
      return 0;
  }
}

// Bytes after a command letter inside a downloaded program: "L" and "I" carry two
// operands with a "," between them that takes no memory (three in all), "O" two, the
// "E" of an until line one. The
// "E" of a wait carries two; its second byte then counts as a command of its own,
// which matters only for where a separator is looked for.
int StoredOperandCount(uint8_t letter) {
  switch (letter) {
    case 'L':
    case 'I':
      return 3;
    case 'O':
      return 2;
    case 'E':
      return 1;
    default:
      return OperandCount(letter);
  }
}

// A download arrives as one burst; a gap this long ends it (seconds). The station pauses
// after every download, and every later command follows an operator's key.
constexpr double kDownloadGap = 0.05;

// The logs keep at least this many of their latest entries; a station that runs for
// days must not fill its memory with them.
constexpr size_t kLogKeep = size_t{1} << 16;

template <class T>
void Append(std::vector<T>& log, T entry) {
  if (log.size() >= 2 * kLogKeep) log.erase(log.begin(), log.end() - kLogKeep);
  log.push_back(std::move(entry));
}

std::string ByteName(uint8_t byte) {
  if (byte > ' ' && byte < 0x7F) return std::string(1, static_cast<char>(byte));
  std::string name(1, '#');
  name += std::to_string(byte);
  return name;
}

// A command as the logs show it: its letter, then each operand byte in decimal; "N"
// and "P" with their 16-bit value; "V" and its letter as two letters.
std::string CommandText(uint8_t letter, const uint8_t* operands, int count) {
  std::string text = ByteName(letter);
  if (letter == 'V' && count == 1) return text + ByteName(operands[0]);
  if ((letter == 'N' || letter == 'P') && count == 2)
    return text + ' ' + std::to_string(operands[0] + operands[1] * 256);
  for (int i = 0; i < count; ++i) text += ' ' + std::to_string(operands[i]);
  return text;
}

// What the processor makes of a letter in program memory: the operand bytes after it,
// and why it halts there instead of carrying it out.
struct ProgramCommand {
  uint8_t letter;
  int operands;
  const char* halt = nullptr;
};

constexpr ProgramCommand kProgramCommands[] = {
    {'A', 1},
    {'D', 1},
    {'B', 1},
    {'M', 1},
    {'F', 1},
    {'H', 1},
    {'N', 2},
    {'P', 2},
    {'G', 0},
    {'+', 0},
    {'-', 0},
    {'Z', 0},
    {'Q', 0},
    {'L', 2},  // count, offset
    // Patterns arrive as the low byte of their number, which does not say the pattern.
    {'I', 2, "I NO PATTERN"},
    {'O', 2, "O NO PATTERN"},
    // Until and wait lines both arrive as "E", with one operand byte or two.
    {'E', 1, "E UNTL/WAIT"},
};

const ProgramCommand* FindProgramCommand(uint8_t letter) {
  for (const ProgramCommand& command : kProgramCommands)
    if (command.letter == letter) return &command;
  return nullptr;
}

// A look catches the processor up by at most this many steps (tens of milliseconds of
// work); a processor further behind, in a loop that nobody looked at for many minutes,
// goes on from the time of the look.
constexpr int kMostStepsPerLook = 1000000;

}  // namespace

bool HasAxis(FittedAxes fitted, int axis) {
  if (axis == 1) return fitted == FittedAxes::kA || fitted == FittedAxes::kBoth;
  return fitted == FittedAxes::kB || fitted == FittedAxes::kBoth;
}

SimulatedBoard::SimulatedBoard(Clock& clock, uint16_t base, FittedAxes fitted)
    : clock_(clock), base_(base) {
  SetFitted(fitted);
}

void SimulatedBoard::SetFitted(FittedAxes fitted) {
  axes_[0].fitted = HasAxis(fitted, 1);
  axes_[1].fitted = HasAxis(fitted, 2);
  ++changes_;
}

void SimulatedBoard::SetStuck(uint8_t status) {
  stuck_ = true;
  stuck_status_ = status;
}

void SimulatedBoard::StickAfterBytes(int bytes, uint8_t status) {
  if (bytes <= 0) return SetStuck(status);
  bytes_until_stuck_ = bytes;
  stick_at_idle_ = false;
  planned_status_ = status;
}

void SimulatedBoard::SetInput(int input, bool on) {
  if (input < 1 || input > 6) return;
  const uint8_t bit = static_cast<uint8_t>(1u << (input - 1));
  inputs_on_ = on ? (inputs_on_ | bit) : (inputs_on_ & ~bit);
  ++changes_;
}

const SimulatedAxis& SimulatedBoard::Axis(int axis) {
  AxisState& a = State(axis);
  CatchUp(a);
  Settle(a);
  return a.axis;
}

bool SimulatedBoard::Moving(int axis) {
  AxisState& a = State(axis);
  CatchUp(a);
  Settle(a);
  return a.moving;
}

double SimulatedBoard::StepRate(int axis) const {
  return Rate(axes_[axis == 1 ? 0 : 1].axis);
}

double SimulatedBoard::Rate(const SimulatedAxis& axis) {
  return Rate(axis.max_code, axis.divider);
}

double SimulatedBoard::Rate(int code, int divider) {
  return CodeToRate(code, divider == 0 ? 1 : divider);
}

uint8_t SimulatedBoard::In(uint16_t port) {
  const uint16_t offset = static_cast<uint16_t>(port - base_);
  switch (offset) {
    case port::kStatus:
      return Status();
    case port::kReplyA:
      return axes_[0].fitted ? axes_[0].reply_port : 0xFF;
    case port::kReplyB:
      return axes_[1].fitted ? axes_[1].reply_port : 0xFF;
    case port::kInputs:
      return static_cast<uint8_t>(~inputs_on_ & port::kIoMask);
    default:
      return 0xFF;  // write-only ports and an empty bus
  }
}

void SimulatedBoard::Out(uint16_t port, uint8_t value) {
  const uint16_t offset = static_cast<uint16_t>(port - base_);
  switch (offset) {
    case port::kControl:
      if (stuck_) return;
      switch (value) {
        case port::kIdle:
          for (AxisState& a : axes_) a.taken = a.requested = false;
          if (stick_at_idle_) {
            stick_at_idle_ = false;
            SetStuck(planned_status_);
          }
          return;
        case port::kWriteStrobeA:
          return Strobe(axes_[0]);
        case port::kWriteStrobeB:
          return Strobe(axes_[1]);
        case port::kReadRequestA:
          return Request(axes_[0]);
        case port::kReadRequestB:
          return Request(axes_[1]);
        default:
          return;  // 6 and anything else change nothing
      }
    case port::kCommandA:
      axes_[0].latch = value;
      return;
    case port::kCommandB:
      axes_[1].latch = value;
      return;
    case port::kOutputs:
      outputs_ = value;
      ++changes_;
      return;
    default:
      return;  // read-only ports and an empty bus
  }
}

uint8_t SimulatedBoard::Status() {
  if (stuck_) return stuck_status_;
  uint8_t status = 0;
  const port::AxisPorts* bits[2] = {&port::kAxisA, &port::kAxisB};
  for (int i = 0; i < 2; ++i) {
    AxisState& a = axes_[i];
    if (!a.fitted) {  // lines of a missing axis float high
      status |= bits[i]->ready | bits[i]->replied;
      continue;
    }
    CatchUp(a);
    if (a.moving) Settle(a);
    const Processor& p = a.processor;
    // A running program's own moves leave the axis open to the PC.
    const bool busy = p.Running() ? (a.moving && !p.program_move) || p.pending : a.moving;
    if (!a.taken && !a.requested && !busy) status |= bits[i]->ready;
    // The reply flag is clear while reply bytes wait to be read.
    if (!a.requested && a.reply_next >= a.reply.size()) status |= bits[i]->replied;
  }
  return status;
}

void SimulatedBoard::Settle(AxisState& a) {
  if (a.moving && Time() >= a.move_end) {
    a.axis.position = a.end_position;
    a.moving = false;
  }
}

void SimulatedBoard::Strobe(AxisState& a) {
  if (!a.fitted || a.taken) return;
  a.taken = true;
  if (bytes_until_stuck_ > 0 && --bytes_until_stuck_ == 0) stick_at_idle_ = true;
  Take(a, a.latch);
}

void SimulatedBoard::Request(AxisState& a) {
  if (!a.fitted || a.requested) return;
  if (a.reply_next < a.reply.size()) a.reply_port = a.reply[a.reply_next++];
  a.requested = true;
}

void SimulatedBoard::Take(AxisState& a, uint8_t byte) {
  CatchUp(a);
  Append(a.axis.received, byte);
  if (a.storing) {
    const double now = clock_.Now();
    if (now - a.last_stored < kDownloadGap) {
      a.last_stored = now;
      Store(a, byte);
      return;
    }
    a.storing = false;
  }
  if (a.operand_count < a.operands_needed) {
    a.operands[a.operand_count++] = byte;
    if (a.operand_count == a.operands_needed) Execute(a);
    return;
  }
  // A new command drops a reply nobody read.
  a.reply.clear();
  a.reply_next = 0;
  a.letter = byte;
  a.operands_needed = OperandCount(byte);
  a.operand_count = 0;
  if (a.operands_needed == 0) Execute(a);
}

void SimulatedBoard::Store(AxisState& a, uint8_t byte) {
  if (a.stored_operands > 0) {
    const bool separator_slot =
        (a.stored_letter == 'L' || a.stored_letter == 'I') && a.stored_operands == 2;
    --a.stored_operands;
    if (separator_slot) {
      if (byte == ',') return;
      --a.stored_operands;  // no separator came: this is the jump operand
    }
  } else {
    a.stored_letter = byte;
    a.stored_operands = StoredOperandCount(byte);
  }
  a.axis.program.push_back(byte);
  ++changes_;
  if (a.axis.program.size() >= a.program_size) a.storing = false;
}

void SimulatedBoard::Execute(AxisState& a) {
  const uint8_t letter = a.letter;
  const int count = a.operand_count;
  std::string entry = CommandText(letter, a.operands, count);
  Remember(a, entry);
  Append(a.axis.commands, std::move(entry));
  a.operands_needed = a.operand_count = 0;
  ++changes_;
  Processor& p = a.processor;
  if (p.Running()) {
    Settle(a);
    if (letter == 'Q' || letter == 'E') {
      StopMove(a);  // the program's move ends with the program
      EndProgram(a, ProgramRun::kStopped, static_cast<size_t>(p.view.offset));
    } else if (a.moving && letter != 'R' && letter != 'V') {
      // Between the program's steps: once its move is over. The ready bit shows it.
      p.pending = true;
      p.pending_at = a.move_end;
      p.pending_letter = letter;
      std::copy_n(a.operands, 2, p.pending_operands);
      p.pending_count = count;
      return;
    }
  }
  Carry(a, letter, a.operands, count);
}

void SimulatedBoard::Carry(AxisState& a, uint8_t letter, const uint8_t* operands, int count) {
  SimulatedAxis& s = a.axis;
  const int op = count > 0 ? operands[0] : 0;
  const int word = count > 1 ? operands[0] + operands[1] * 256 : op;
  switch (letter) {
    case 'A':
      s.acceleration = op;
      break;
    case 'D':
      s.deceleration = op;
      break;
    case 'B':
      s.base_code = op;
      break;
    case 'M':
      s.max_code = op;
      break;
    case 'F':
      s.divider = op;
      break;
    case 'R': {
      ++s.program_runs;
      a.started = true;
      Processor& p = a.processor;
      p.view = {ProgramRun::kRunning, 0, "", ""};
      p.next = 0;
      p.stepped = false;
      const double now = Time();
      p.next_at = a.moving ? std::max(now, a.move_end) : now;  // after a move still running
      p.counters.fill(0);
      break;
    }
    case 'E':  // program header; the program's bytes follow
      a.started = false;
      a.storing = true;
      a.last_stored = Time();
      a.program_size = size_t{operands[1]} + 1;  // the header names the last offset
      a.stored_letter = 0;
      a.stored_operands = 0;
      s.program.clear();
      a.processor.view = {};
      a.processor.pending = false;
      break;
    case 'N':
      s.steps_to_index = word;
      s.move_to_position = false;
      break;
    case 'P':
      s.position_to_move_to = word;
      s.move_to_position = true;
      break;
    case 'G':
      Settle(a);
      StartMove(a, s.move_to_position ? s.position_to_move_to - s.position
                                      : static_cast<long>(s.direction) * s.steps_to_index);
      break;
    case 'H':
      s.home_type = op;
      Settle(a);
      StartMove(a, -s.position);
      break;
    case '+':
      s.direction = +1;
      break;
    case '-':
      s.direction = -1;
      break;
    case 'Z':
      Settle(a);
      if (a.moving) {  // the move goes on from the new zero
        const long here = PositionAt(a, Time());
        a.start_position -= here;
        a.end_position -= here;
      }
      s.position = 0;
      break;
    case 'Q':
      StopMove(a);
      a.started = false;
      break;
    case 'V':
      switch (op) {
        case 'N':
          a.reply = {static_cast<uint8_t>(s.steps_to_index & 0xFF),
                     static_cast<uint8_t>(s.steps_to_index >> 8)};
          break;
        case 'F':
          a.reply = {static_cast<uint8_t>(s.divider)};
          break;
        case 'B':
          a.reply = {static_cast<uint8_t>(s.base_code)};
          break;
        case 'M':
          a.reply = {static_cast<uint8_t>(s.max_code)};
          break;
        default:
          break;
      }
      a.reply_next = 0;
      break;
    default:
      break;  // unknown bytes are only logged
  }
}

void SimulatedBoard::CatchUp(AxisState& a) {
  if (a.processor.Running()) Advance(a, clock_.Now());
}

void SimulatedBoard::Advance(AxisState& a, double now) {
  Processor& p = a.processor;
  for (int steps = 0; p.Running(); ++steps) {
    if (steps == kMostStepsPerLook) {
      p.next_at = std::max(p.next_at, now);
      return;
    }
    // A command from the PC that waited for the move goes before the program's next.
    const double at = p.pending ? p.pending_at : p.next_at;
    if (at > now) return;
    step_time_ = at;
    Settle(a);
    if (p.pending) {
      p.pending = false;
      Carry(a, p.pending_letter, p.pending_operands, p.pending_count);
    } else {
      Step(a);
    }
    step_time_.reset();
  }
}

// One stored command at the card time step_time_, as from the PC; "L" and the ends of
// the program are the processor's own.
void SimulatedBoard::Step(AxisState& a) {
  Processor& p = a.processor;
  p.next_at = *step_time_ + kProgramStepTime;
  const std::vector<uint8_t>& memory = a.axis.program;
  const size_t at = p.next;
  if (at >= memory.size()) return EndProgram(a, ProgramRun::kEnded, at);
  const uint8_t letter = memory[at];
  const ProgramCommand* command = FindProgramCommand(letter);
  if (command == nullptr)
    return EndProgram(a, ProgramRun::kHalted, at, ByteName(letter) + " UNKNOWN");
  if (command->halt != nullptr) return EndProgram(a, ProgramRun::kHalted, at, command->halt);
  const size_t operands = static_cast<size_t>(command->operands);
  if (at + operands >= memory.size()) return EndProgram(a, ProgramRun::kEnded, at);
  uint8_t bytes[2] = {};
  std::copy_n(memory.begin() + static_cast<long>(at) + 1, operands, bytes);
  p.view.offset = static_cast<int>(at);
  p.stepped = true;
  p.next = at + 1 + operands;
  ++changes_;
  if (letter == 'L') {
    // As a LOOP line run from the PC: the counter starts at the count, jumps back
    // until it is down to 1, then lets the program through and is 0 again.
    const uint8_t count = bytes[0];
    uint8_t& counter = p.counters[at];
    if (count != 0 && counter == 1) {
      counter = 0;
      return;
    }
    if (count != 0) counter = counter == 0 ? count : static_cast<uint8_t>(counter - 1);
    p.next = bytes[1];
    return;
  }
  Carry(a, letter, bytes, command->operands);
  if (a.moving) p.program_move = true;
  if (letter == 'Q') EndProgram(a, ProgramRun::kQuit, at);
}

std::string SimulatedBoard::ShownCommand(const AxisState& a) {
  const Processor& p = a.processor;
  const std::vector<uint8_t>& memory = a.axis.program;
  const size_t at = static_cast<size_t>(p.view.offset);
  if (!p.Running() || !p.stepped || at >= memory.size()) return "";
  const ProgramCommand* command = FindProgramCommand(memory[at]);
  const int count = command ? command->operands : 0;
  uint8_t bytes[2] = {};
  for (int i = 0; i < count && at + 1 + i < memory.size(); ++i) bytes[i] = memory[at + 1 + i];
  return CommandText(memory[at], bytes, count);
}

void SimulatedBoard::EndProgram(AxisState& a, ProgramRun how, size_t offset, std::string reason) {
  Processor& p = a.processor;
  p.view = {how, static_cast<int>(offset), "", std::move(reason)};
  p.pending = false;
  ++changes_;
}

// The move runs at the maximum speed for its whole length; ramps are left out.
void SimulatedBoard::StartMove(AxisState& a, long delta) {
  if (delta == 0) return;
  const double now = Time();
  a.moving = true;
  a.move_start = now;
  a.move_end = now + std::labs(delta) / Rate(a.axis);
  a.start_position = a.axis.position;
  a.end_position = a.axis.position + delta;
  // A program goes on once the move is over, whoever started it.
  a.processor.program_move = false;
  a.processor.next_at = std::max(a.processor.next_at, a.move_end);
}

// "Q" ends a move where it has got to.
void SimulatedBoard::StopMove(AxisState& a) {
  if (!a.moving) return;
  a.axis.position = PositionAt(a, Time());
  a.moving = false;
}

long SimulatedBoard::PositionAt(const AxisState& a, double now) const {
  if (now >= a.move_end) return a.end_position;
  const long total = a.end_position - a.start_position;
  const long done =
      std::min(std::labs(total), static_cast<long>((now - a.move_start) * Rate(a.axis)));
  return a.start_position + (total < 0 ? -done : done);
}

}  // namespace tqr
