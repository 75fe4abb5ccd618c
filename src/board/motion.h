#pragma once
// Moves, homing, direction and zero, waiting for a move, the six inputs and outputs,
// and the card's read-back commands.

#include <array>
#include <functional>
#include <string_view>

#include "board/transfer.h"

namespace tqr {

// "G": starts the move.
BoardStatus StartIndex(BoardLink& link, float base, float axis);
// "H" and the homing type (0 or 1).
BoardStatus Home(BoardLink& link, float base, float axis, float type);
// "+": clockwise.
BoardStatus SetDirectionPlus(BoardLink& link, float base, float axis);
// "-": counterclockwise.
BoardStatus SetDirectionMinus(BoardLink& link, float base, float axis);
// "Z": the position becomes 0.
BoardStatus ZeroPosition(BoardLink& link, float base, float axis);
// Waits until the axis is ready (true) or `give_up()` says so (false); a caller that
// gives `give_up` naps in it, otherwise the wait naps between polls itself. No time
// bound: a long move is legitimate.
bool WaitUntilReady(BoardLink& link, float base, float axis, const std::function<bool()>& give_up);
// 1 when input 1-6 is on, 0 when off; a number outside 1-6 gives 1.
int ReadInput(BoardLink& link, float base, float input);
// Writes the six outputs (each 0 or 1, output 1 first) to the output port.
void WriteOutputs(BoardLink& link, float base, const std::array<float, 6>& outputs);
// Sets outputs from a pattern, output 1 first: "1" on, "0" off, anything else (and
// outputs past its end) unchanged.
void ApplyOutputPattern(std::array<float, 6>& outputs, std::string_view pattern);

// Read-back commands; nothing in the station calls them. A failed send is not reported.
// Base speed in Hz from "VF" and "VB".
float ReadBaseSpeed(BoardLink& link, float base, float axis);
// Maximum speed in Hz from "VF" and "VM".
float ReadMaxSpeed(BoardLink& link, float base, float axis);
// ",V" and `suffix`, then the reply: first + second * 256 + third * 65536.
float ReadValue(BoardLink& link, float base, float axis, std::string_view suffix);
// The input byte turned over: bit n - 1 set when input n is on.
int ReadInputs(BoardLink& link, float base);

// "Q": quit; it reaches an axis that is moving or running its program too.
BoardStatus SendQuit(BoardLink& link, float base, float axis);
// "R" and 0: runs the downloaded program.
BoardStatus RunProgram(BoardLink& link, float base, float axis);

}  // namespace tqr
