#pragma once
// The simulated card's command set, one row per letter, and the moves its commands
// start. The handshake reads a row's operand counts, the processor its program use,
// and both carry a command through its handler.

#include <cstdint>
#include <string>

#include "sim/card_axis.h"

namespace tqr {

// What the processor makes of a letter in program memory.
enum class InProgram {
  kCarried,  // carried out as the same command from the PC
  kLoop,     // the processor's own jump
  kHalts,    // the card cannot tell what the line meant
  kUnknown,  // the station never stores it
};

using CommandHandler = void (*)(CardAxis& a, CardTime& time, const ReceivedCommand& command);

struct CardCommand {
  uint8_t letter;
  int operands;                      // bytes after the letter from the PC
  int stored_operands;               // bytes after it in program memory
  CommandHandler handler = nullptr;  // nullptr: only logged
  bool comma = false;                // a download sends a "," before its last operand; not stored
  InProgram in_program = InProgram::kCarried;
};

// The row of `letter`, or nullptr for a byte that is no command.
const CardCommand* FindCardCommand(uint8_t letter);
// Operand bytes that follow `letter` from the PC; 0 for a byte that is no command, so
// nothing unknown can hold the card.
int OperandCount(uint8_t letter);
// Whether the processor carries out `letter` met in program memory (as a command from
// the PC or as its own loop) rather than halting there.
bool ProgramCarries(uint8_t letter);
// Carries out a command from the PC or the program on the axis; bytes that are no
// command change nothing.
void Carry(CardAxis& a, CardTime& time, const ReceivedCommand& command);

// `byte` as the logs show it: itself when printable, else "#" and its number.
std::string ByteName(uint8_t byte);
// A command as the logs show it: its letter, then each operand byte in decimal; "N"
// and "P" with their 16-bit value; "V" and its letter as two letters.
std::string CommandText(const ReceivedCommand& command);

// Ends a move whose time is up, counting it in the position.
void Settle(CardAxis& a, CardTime& time);
// Starts a move of `delta` steps at the maximum speed (ramps are left out).
void StartMove(CardAxis& a, CardTime& time, long delta);
// Ends a move where it has got to ("Q").
void StopMove(CardAxis& a, CardTime& time);
// Where a running move has got to at card time `now`, in steps.
long PositionAt(const CardAxis& a, double now);
// Steps per second at `code` and `divider` (0 runs like 1).
double CodeRate(int code, int divider);
// Steps per second of the axis at its maximum code and divider.
double MoveRate(const SimulatedAxis& axis);

}  // namespace tqr
