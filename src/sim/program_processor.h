#pragma once
// The processor of each axis, running the program the axis holds on the card's own
// timeline. From "R" it carries out one stored command after another through the same
// handler a command from the PC gets, each once the axis is ready and at least
// kProgramStepTime after the one before. "L" count, offset jumps back count times (a
// counter per loop command, fresh on every "R"; count 0 is a plain jump); "Q" or
// running past the last byte ends the program; at "I", "O" and "E", whose operands
// the station sends in a form that does not say what the line meant, and at any byte
// that is no command, it halts.

#include <cstddef>
#include <string>

#include "sim/card_axis.h"
#include "sim/card_view.h"

namespace tqr {

// Seconds the card's processor takes for one stored command of a running program.
inline constexpr double kProgramStepTime = 0.001;

// "R": runs the held program from offset 0, after a move still running.
void StartProgram(CardAxis& a, CardTime& time, const ReceivedCommand& command);
// A command from the PC: carried out at once, or, while the program's move runs, when
// that move ends; "Q" and "E" stop the program and its move where they have got to.
void TakeFromPc(CardAxis& a, CardTime& time, const ReceivedCommand& command);
// Runs the axis's program up to card time `now`, by at most a million steps a call.
void Advance(CardAxis& a, CardTime& time, double now);
// Ends the program: how, at which offset, and why when it halts.
void EndProgram(CardAxis& a, ProgramRun how, size_t offset, std::string reason = "");
// The command the running program carries out, as the logs show it; "" before its first.
std::string ShownCommand(const CardAxis& a);

}  // namespace tqr
