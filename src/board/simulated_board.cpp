#include "board/simulated_board.h"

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
  Settle(a);
  return a.axis;
}

bool SimulatedBoard::Moving(int axis) {
  AxisState& a = State(axis);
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
    if (a.moving) Settle(a);
    if (!a.taken && !a.requested && !a.moving) status |= bits[i]->ready;
    // The reply flag is clear while reply bytes wait to be read.
    if (!a.requested && a.reply_next >= a.reply.size()) status |= bits[i]->replied;
  }
  return status;
}

void SimulatedBoard::Settle(AxisState& a) {
  if (a.moving && clock_.Now() >= a.move_end) {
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
  SimulatedAxis& s = a.axis;
  const int op = a.operands[0];
  const int word = a.operands[0] + a.operands[1] * 256;
  std::string entry = ByteName(a.letter);
  switch (a.letter) {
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
    case 'R':
      ++s.program_runs;
      a.started = true;
      break;
    case 'E':  // program header; the program's bytes follow
      a.started = false;
      a.storing = true;
      a.last_stored = clock_.Now();
      a.program_size = size_t{a.operands[1]} + 1;  // the header names the last offset
      a.stored_letter = 0;
      a.stored_operands = 0;
      s.program.clear();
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
        const long here = PositionAt(a, clock_.Now());
        a.start_position -= here;
        a.end_position -= here;
      }
      s.position = 0;
      break;
    case 'Q':
      StopMove(a);
      break;
    case 'V':
      entry += ByteName(static_cast<uint8_t>(op));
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
  if (a.letter == 'N' || a.letter == 'P') {
    entry += ' ';
    entry += std::to_string(word);
  } else if (a.letter != 'V') {
    for (int i = 0; i < a.operand_count; ++i) {
      entry += ' ';
      entry += std::to_string(a.operands[i]);
    }
  }
  Remember(a, entry);
  Append(s.commands, std::move(entry));
  a.operands_needed = a.operand_count = 0;
  ++changes_;
}

// The move runs at the maximum speed for its whole length; ramps are left out.
void SimulatedBoard::StartMove(AxisState& a, long delta) {
  if (delta == 0) return;
  const double now = clock_.Now();
  a.moving = true;
  a.move_start = now;
  a.move_end = now + std::labs(delta) / Rate(a.axis);
  a.start_position = a.axis.position;
  a.end_position = a.axis.position + delta;
}

// "Q" ends a move where it has got to.
void SimulatedBoard::StopMove(AxisState& a) {
  if (!a.moving) return;
  a.axis.position = PositionAt(a, clock_.Now());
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
