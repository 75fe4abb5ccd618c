/*
 * Implements the simulated card's port side. In and Out turn the port into an offset from the base
 * address, then send reads to the status and reply ports and writes to the control, command and
 * output ports. A strobe on the control port hands the axis's latched byte to Receive; a whole
 * command is then logged, kept among the recent commands and passed to TakeFromPc. Status, Strobe,
 * Axis and Moving each call CatchUp first, so a running program is brought up to the clock before
 * its state is read. The stuck fault replaces the status byte and makes control writes do nothing.
 */
#include "sim/simulated_board.h"

#include <optional>

#include "board/port_map.h"
#include "sim/axis_commands.h"
#include "sim/port_handshake.h"

namespace tqr {

// Axis 1 needs kA or kBoth; any other number counts as axis 2, and kNone has neither.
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
  // Counted in changes_ so Changes() shows the new fitted axes even though the axes' own counters
  // stay as they are.
  ++changes_;
}

void SimulatedBoard::SetStuck(uint8_t status) {
  stuck_ = true;
  stuck_status_ = status;
}

void SimulatedBoard::StickAfterBytes(int bytes, uint8_t status) {
  // A count of zero or less sets the fault at once instead of starting a countdown.
  if (bytes <= 0) return SetStuck(status);
  // Strobe counts this down; when it reaches zero it sets stick_at_idle_, and the fault itself
  // comes at the next idle write to the control port.
  bytes_until_stuck_ = bytes;
  stick_at_idle_ = false;
  planned_status_ = status;
}

void SimulatedBoard::SetInput(int input, bool on) {
  if (input < 1 || input > 6) return;
  // Input 3, for example, is bit 2 (0x04).
  const uint8_t bit = static_cast<uint8_t>(1u << (input - 1));
  inputs_on_ = on ? (inputs_on_ | bit) : (inputs_on_ & ~bit);
  ++changes_;
}

const SimulatedAxis& SimulatedBoard::Axis(int axis) {
  CardAxis& a = State(axis);
  // Catches up the program and settles a finished move first, so the position includes a move that
  // is already over.
  CatchUp(a);
  Settle(a, time_);
  return a.axis;
}

bool SimulatedBoard::Moving(int axis) {
  CardAxis& a = State(axis);
  CatchUp(a);
  Settle(a, time_);
  return a.move.moving;
}

double SimulatedBoard::StepRate(int axis) const {
  // Reads the stored settings without catching up; any number other than 1 selects axis B.
  return MoveRate(axes_[axis == 1 ? 0 : 1].axis);
}

uint8_t SimulatedBoard::In(uint16_t port) {
  // Unsigned arithmetic: a port below base_ wraps to a large offset and falls to the default case.
  const uint16_t offset = static_cast<uint16_t>(port - base_);
  switch (offset) {
    case port::kStatus:
      return Status();
    case port::kReplyA:
      return axes_[0].fitted ? axes_[0].handshake.reply_port : 0xFF;
    case port::kReplyB:
      return axes_[1].fitted ? axes_[1].handshake.reply_port : 0xFF;
    case port::kInputs:
      // Inputs read inverted: an input that is on reads as a 0 bit, masked to the port's I/O bits.
      return static_cast<uint8_t>(~inputs_on_ & port::kIoMask);
    default:
      return 0xFF;  // write-only ports and an empty bus
  }
}

void SimulatedBoard::Out(uint16_t port, uint8_t value) {
  const uint16_t offset = static_cast<uint16_t>(port - base_);
  switch (offset) {
    case port::kControl:
      // Only control writes are blocked while stuck; command and output writes still land.
      if (stuck_) return;
      switch (value) {
        case port::kIdle:
          // Idle clears taken and requested on both axes, which lets the ready bit return and lets
          // the next strobe or request through.
          for (CardAxis& a : axes_) a.handshake.taken = a.handshake.requested = false;
          // A countdown that reached zero becomes the fault only here, once the counted byte has
          // been taken and closed with idle.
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
      // The command ports only latch the byte; nothing is received until the axis is strobed.
      axes_[0].handshake.latch = value;
      return;
    case port::kCommandB:
      axes_[1].handshake.latch = value;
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
    CardAxis& a = axes_[i];
    if (!a.fitted) {  // lines of a missing axis float high
      status |= bits[i]->ready | bits[i]->replied;
      continue;
    }
    // Each fitted axis is caught up before its bits are read, so the program steps due by now
    // count.
    CatchUp(a);
    status |= StatusBits(a, time_, *bits[i]);
  }
  return status;
}

void SimulatedBoard::Strobe(CardAxis& a) {
  // A second strobe without an idle in between is ignored, as is a strobe to an unfitted axis.
  if (!a.fitted || a.handshake.taken) return;
  a.handshake.taken = true;
  // Only a positive countdown is decremented, because -1 means no fault is planned.
  if (bytes_until_stuck_ > 0 && --bytes_until_stuck_ == 0) stick_at_idle_ = true;
  // The program is brought up to the clock before the byte is taken, so TakeFromPc sees how far
  // the program's move has got.
  CatchUp(a);
  const std::optional<ReceivedCommand> command = Receive(a, clock_, a.handshake.latch);
  // Operand bytes and download bytes stop here; only a whole command is logged and carried out.
  if (!command) return;
  std::string entry = CommandText(*command);
  Remember(a, entry);
  AppendToLog(a.axis.commands, std::move(entry));
  ++a.changes;
  TakeFromPc(a, time_, *command);
}

void SimulatedBoard::CatchUp(CardAxis& a) {
  // Only a running program is advanced; Advance runs at most a million steps per call.
  if (a.processor.Running()) Advance(a, time_, clock_.Now());
}

}  // namespace tqr
