#include "sim/port_handshake.h"

#include "sim/axis_commands.h"

namespace tqr {
namespace {

// A byte of a download burst; "L" and "I" send a "," before their last operand, which
// takes no memory.
void Store(CardAxis& a, uint8_t byte) {
  ProgramDownload& d = a.download;
  if (d.stored_operands > 0) {
    const CardCommand* command = FindCardCommand(d.stored_letter);
    const bool separator_slot = command && command->comma && d.stored_operands == 2;
    --d.stored_operands;
    if (separator_slot) {
      if (byte == ',') return;
      --d.stored_operands;  // no separator came: this is the jump operand
    }
  } else {
    // The "E" of a wait carries two bytes in memory, not one; its second then counts
    // as a command of its own, which matters only for where a separator is looked for.
    const CardCommand* command = FindCardCommand(byte);
    d.stored_letter = byte;
    d.stored_operands = command ? command->stored_operands + (command->comma ? 1 : 0) : 0;
  }
  a.axis.program.push_back(byte);
  ++a.changes;
  if (a.axis.program.size() >= d.program_size) d.storing = false;
}

}  // namespace

uint8_t StatusBits(CardAxis& a, CardTime& time, const port::AxisPorts& bits) {
  if (a.move.moving) Settle(a, time);
  const Processor& p = a.processor;
  const AxisHandshake& h = a.handshake;
  const bool busy =
      p.Running() ? (a.move.moving && !p.program_move) || p.pending.has_value() : a.move.moving;
  uint8_t status = 0;
  if (!h.taken && !h.requested && !busy) status |= bits.ready;
  if (!h.requested && h.reply_next >= h.reply.size()) status |= bits.replied;
  return status;
}

std::optional<ReceivedCommand> Receive(CardAxis& a, Clock& clock, uint8_t byte) {
  AppendToLog(a.axis.received, byte);
  ProgramDownload& d = a.download;
  if (d.storing) {
    const double now = clock.Now();
    if (now - d.last_stored < kDownloadGap) {
      d.last_stored = now;
      Store(a, byte);
      return std::nullopt;
    }
    d.storing = false;
  }
  AxisHandshake& h = a.handshake;
  if (h.command.count < h.operands_needed) {
    h.command.operands[static_cast<size_t>(h.command.count++)] = byte;
  } else {
    // A new command drops a reply nobody read.
    h.reply.clear();
    h.reply_next = 0;
    h.command = {.letter = byte};
    h.operands_needed = OperandCount(byte);
  }
  if (h.command.count < h.operands_needed) return std::nullopt;
  const ReceivedCommand command = h.command;
  h.command.count = h.operands_needed = 0;
  return command;
}

void Request(CardAxis& a) {
  AxisHandshake& h = a.handshake;
  if (!a.fitted || h.requested) return;
  if (h.reply_next < h.reply.size()) h.reply_port = h.reply[h.reply_next++];
  h.requested = true;
}

}  // namespace tqr
