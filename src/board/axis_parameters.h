#pragma once
// One motion parameter of one axis: a command letter and its value. Every operation
// gives a BoardStatus (1 when a time limit ran out).

#include <string_view>

#include "board/transfer.h"

namespace tqr {

// Sends `letter`, then `value` in `count` bytes even when the letter failed.
BoardStatus SendCommand(BoardLink& link, float base, float axis, std::string_view letter,
                        double value, int count);

// "A": acceleration 1-127.
BoardStatus SetAcceleration(BoardLink& link, float base, float axis, float value);
// "D": deceleration 1-127.
BoardStatus SetDeceleration(BoardLink& link, float base, float axis, float value);
// "N": steps to index, 2 bytes.
BoardStatus SetIndexCount(BoardLink& link, float base, float axis, float steps);
// "P": position to move to, 2 bytes.
BoardStatus SetPosition(BoardLink& link, float base, float axis, float position);
// "B": base speed code; only SetSpeeds sends it.
BoardStatus SetBaseSpeedCode(BoardLink& link, float base, float axis, float code);
// "M": maximum speed code; only SetSpeeds sends it.
BoardStatus SetMaxSpeedCode(BoardLink& link, float base, float axis, float code);
// "F": clock divider; only SetSpeeds sends it.
BoardStatus SetPrescaler(BoardLink& link, float base, float axis, float divider);

// The board's speed settings for a base and a maximum speed in Hz.
struct SpeedCodes {
  int base_code;  // 1-254
  int max_code;   // 240-255 within the limits
  int divider;    // 1-244 within the limits
};
// Steps per second the board runs at with a speed code and a divider (not 0).
double CodeToRate(int code, int divider);
// Clamps the speeds (base 5-20000 Hz, maximum 100-24444 Hz) and converts them.
SpeedCodes SpeedsToCodes(float base_hz, float max_hz);
// Sends the base code, the maximum code and the divider, in that order, each also
// when an earlier one failed.
BoardStatus SetSpeeds(BoardLink& link, float base, float axis, float base_hz, float max_hz);

}  // namespace tqr
