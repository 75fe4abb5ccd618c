/*
 * Implements the simulated card's command set as one table row per letter: operand bytes from the
 * PC, bytes in program memory, handler, and what a program does with the letter. Lookups search
 * the table by letter, and Carry runs a row's handler on an axis. Moves run straight at the axis's
 * maximum-code rate between a start and an end card time. StartMove sets a move, Settle folds a
 * finished one into the position, PositionAt interpolates, and StopMove freezes it.
 */
#include "sim/axis_commands.h"

#include <algorithm>
#include <cstdlib>

#include "board/axis_parameters.h"
#include "sim/program_processor.h"

namespace tqr {
namespace {

int Byte(const ReceivedCommand& c) {
  return c.count > 0 ? c.operands[0] : 0;
}
// Two operand bytes make a low-byte-first 16-bit value: 0x90, 0x01 give 144 + 1*256 = 400. With
// fewer than two bytes, only the first byte (or 0) counts.
int Word(const ReceivedCommand& c) {
  return c.count > 1 ? c.operands[0] + c.operands[1] * 256 : Byte(c);
}

void SetAcceleration(CardAxis& a, CardTime&, const ReceivedCommand& c) {
  a.axis.acceleration = Byte(c);
}
void SetDeceleration(CardAxis& a, CardTime&, const ReceivedCommand& c) {
  a.axis.deceleration = Byte(c);
}
void SetBaseCode(CardAxis& a, CardTime&, const ReceivedCommand& c) {
  a.axis.base_code = Byte(c);
}
void SetMaxCode(CardAxis& a, CardTime&, const ReceivedCommand& c) {
  a.axis.max_code = Byte(c);
}
void SetDivider(CardAxis& a, CardTime&, const ReceivedCommand& c) {
  a.axis.divider = Byte(c);
}

void SetStepsToIndex(CardAxis& a, CardTime&, const ReceivedCommand& c) {
  a.axis.steps_to_index = Word(c);
  a.axis.move_to_position = false;
}

void SetPositionToMoveTo(CardAxis& a, CardTime&, const ReceivedCommand& c) {
  a.axis.position_to_move_to = Word(c);
  a.axis.move_to_position = true;
}

// Settle first folds in a move whose time is up. Relative: direction times steps, so -1 * 400
// gives -400. Absolute: target minus position, so 100 - 250 gives -150.
void Go(CardAxis& a, CardTime& time, const ReceivedCommand&) {
  const SimulatedAxis& s = a.axis;
  Settle(a, time);
  StartMove(a, time,
            s.move_to_position ? s.position_to_move_to - s.position
                               : static_cast<long>(s.direction) * s.steps_to_index);
}

// The home type byte is stored but does not shape the move, which always heads for position 0.
void Home(CardAxis& a, CardTime& time, const ReceivedCommand& c) {
  a.axis.home_type = Byte(c);
  Settle(a, time);
  StartMove(a, time, -a.axis.position);
}

void DirectionPlus(CardAxis& a, CardTime&, const ReceivedCommand&) {
  a.axis.direction = +1;
}
void DirectionMinus(CardAxis& a, CardTime&, const ReceivedCommand&) {
  a.axis.direction = -1;
}

// Both ends of a running move shift by the position reached. A move from 0 to 500 zeroed at 200
// becomes -200 to 300, so the axis still travels 300 steps.
void Zero(CardAxis& a, CardTime& time, const ReceivedCommand&) {
  Settle(a, time);
  if (a.move.moving) {  // the move goes on from the new zero
    const long here = PositionAt(a, time.Now());
    a.move.start_position -= here;
    a.move.end_position -= here;
  }
  a.axis.position = 0;
}

void Quit(CardAxis& a, CardTime& time, const ReceivedCommand&) {
  StopMove(a, time);
  a.started = false;
}

// "E", 0, last offset: the program's bytes follow in one burst.
void ProgramHeader(CardAxis& a, CardTime& time, const ReceivedCommand& c) {
  a.started = false;
  // The second operand is the last offset, so the size is one more: a last offset of 5 announces 6
  // bytes.
  a.download = {.storing = true,
                .last_stored = time.Now(),
                .program_size = size_t{c.operands[1]} + 1};  // it names the last offset
  // The old bytes, lines, processor view and pending command all go, so nothing of the previous
  // program is left to run against the new bytes.
  a.axis.program.clear();
  a.lines.clear();  // until the station names the new program's lines
  a.processor.view = {};
  a.processor.pending.reset();
}

// "V" and a letter: the value it names, low byte first.
void ReadBack(CardAxis& a, CardTime&, const ReceivedCommand& c) {
  const SimulatedAxis& s = a.axis;
  AxisHandshake& h = a.handshake;
  // Only N, F, B and M set a reply. Any other letter leaves the previous reply, and reply_next
  // rewinds it to its first byte either way.
  switch (Byte(c)) {
    case 'N':
      h.reply = {static_cast<uint8_t>(s.steps_to_index & 0xFF),
                 static_cast<uint8_t>(s.steps_to_index >> 8)};
      break;
    case 'F':
      h.reply = {static_cast<uint8_t>(s.divider)};
      break;
    case 'B':
      h.reply = {static_cast<uint8_t>(s.base_code)};
      break;
    case 'M':
      h.reply = {static_cast<uint8_t>(s.max_code)};
      break;
    default:
      break;
  }
  h.reply_next = 0;
}

// "L" count, offset; "I" pattern, offset: the station sends a "," between the two.
// Patterns arrive as the low byte of their number, which does not say the pattern;
// until and wait lines both arrive as "E", with one operand byte or two.
constexpr CardCommand kCardCommands[] = {
    {.letter = 'A', .operands = 1, .stored_operands = 1, .handler = SetAcceleration},
    {.letter = 'D', .operands = 1, .stored_operands = 1, .handler = SetDeceleration},
    {.letter = 'B', .operands = 1, .stored_operands = 1, .handler = SetBaseCode},
    {.letter = 'M', .operands = 1, .stored_operands = 1, .handler = SetMaxCode},
    {.letter = 'F', .operands = 1, .stored_operands = 1, .handler = SetDivider},
    {.letter = 'H', .operands = 1, .stored_operands = 1, .handler = Home},
    {.letter = 'N', .operands = 2, .stored_operands = 2, .handler = SetStepsToIndex},
    {.letter = 'P', .operands = 2, .stored_operands = 2, .handler = SetPositionToMoveTo},
    {.letter = 'G', .operands = 0, .stored_operands = 0, .handler = Go},
    {.letter = '+', .operands = 0, .stored_operands = 0, .handler = DirectionPlus},
    {.letter = '-', .operands = 0, .stored_operands = 0, .handler = DirectionMinus},
    {.letter = 'Z', .operands = 0, .stored_operands = 0, .handler = Zero},
    {.letter = 'Q', .operands = 0, .stored_operands = 0, .handler = Quit},
    {.letter = 'R',
     .operands = 1,
     .stored_operands = 1,
     .handler = StartProgram,
     .in_program = InProgram::kUnknown},
    {.letter = 'V',
     .operands = 1,
     .stored_operands = 1,
     .handler = ReadBack,
     .in_program = InProgram::kUnknown},
    {.letter = 'E',
     .operands = 2,
     .stored_operands = 1,
     .handler = ProgramHeader,
     .in_program = InProgram::kHalts},
    {.letter = 'L',
     .operands = 0,
     .stored_operands = 2,
     .comma = true,
     .in_program = InProgram::kLoop},
    {.letter = 'I',
     .operands = 0,
     .stored_operands = 2,
     .comma = true,
     .in_program = InProgram::kHalts},
    {.letter = 'O',
     .operands = 0,
     .stored_operands = 2,
     .in_program = InProgram::kHalts},
};

}  // namespace

const CardCommand* FindCardCommand(uint8_t letter) {
  for (const CardCommand& command : kCardCommands)
    if (command.letter == letter) return &command;
  return nullptr;
}

int OperandCount(uint8_t letter) {
  const CardCommand* command = FindCardCommand(letter);
  return command ? command->operands : 0;
}

// Rows marked kHalts or kUnknown, and bytes with no row, are not carried.
bool ProgramCarries(uint8_t letter) {
  const CardCommand* command = FindCardCommand(letter);
  return command != nullptr &&
         (command->in_program == InProgram::kCarried || command->in_program == InProgram::kLoop);
}

// Rows with a null handler (L, I, O) and letters with no row do nothing here.
void Carry(CardAxis& a, CardTime& time, const ReceivedCommand& command) {
  const CardCommand* row = FindCardCommand(command.letter);
  if (row != nullptr && row->handler != nullptr) row->handler(a, time, command);
}

// Space, control bytes and 0x7F upward show as '#' and decimal: 32 gives "#32".
std::string ByteName(uint8_t byte) {
  if (byte > ' ' && byte < 0x7F) return std::string(1, static_cast<char>(byte));
  std::string name(1, '#');
  name += std::to_string(byte);
  return name;
}

std::string CommandText(const ReceivedCommand& command) {
  const auto& [letter, operands, count] = command;
  std::string text = ByteName(letter);
  // A "V" that came without its operand falls through to the general form.
  if (letter == 'V' && count == 1) return text + ByteName(operands[0]);
  if ((letter == 'N' || letter == 'P') && count == 2)
    return text + ' ' + std::to_string(operands[0] + operands[1] * 256);
  for (int i = 0; i < count; ++i) text += ' ' + std::to_string(operands[i]);
  return text;
}

void Settle(CardAxis& a, CardTime& time) {
  if (a.move.moving && time.Now() >= a.move.end) {
    a.axis.position = a.move.end_position;
    a.move.moving = false;
  }
}

// A zero delta leaves any running move and the processor's timing untouched. The end time is
// distance over rate: 400 steps at 200 steps/s end 2 s after now.
void StartMove(CardAxis& a, CardTime& time, long delta) {
  if (delta == 0) return;
  const double now = time.Now();
  a.move = {.moving = true,
            .start = now,
            .end = now + std::labs(delta) / MoveRate(a.axis),
            .start_position = a.axis.position,
            .end_position = a.axis.position + delta};
  // A program goes on once the move is over, whoever started it.
  a.processor.program_move = false;
  // next_at only moves later: with a move ending at 5.0 and next_at at 6.0, it stays 6.0.
  a.processor.next_at = std::max(a.processor.next_at, a.move.end);
}

void StopMove(CardAxis& a, CardTime& time) {
  if (!a.move.moving) return;
  a.axis.position = PositionAt(a, time.Now());
  a.move.moving = false;
}

long PositionAt(const CardAxis& a, double now) {
  const AxisMove& m = a.move;
  if (now >= m.end) return m.end_position;
  const long total = m.end_position - m.start_position;
  // Steps done are truncated and capped at the move's length. From 100 to -300 at 100 steps/s, 1.5
  // s in gives 150 done and position -50.
  const long done =
      std::min(std::labs(total), static_cast<long>((now - m.start) * MoveRate(a.axis)));
  return m.start_position + (total < 0 ? -done : done);
}

double CodeRate(int code, int divider) {
  return CodeToRate(code, divider == 0 ? 1 : divider);
}

// Ramps and the base code play no part: the rate comes from max_code and the divider alone.
double MoveRate(const SimulatedAxis& axis) {
  return CodeRate(axis.max_code, axis.divider);
}

}  // namespace tqr
