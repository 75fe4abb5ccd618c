#pragma once
// Probing the card for its axes, stopping them, and resetting them to their defaults.

#include "board/port_map.h"
#include "board/transfer.h"

namespace tqr {

// Detection codes: which axes answered the write and read-back test.
inline constexpr float kNoAxis = 0;
inline constexpr float kAxisAOnly = 1;
inline constexpr float kBothAxes = 2;
inline constexpr float kAxisBOnly = 99;

// Whether a detection code says axis 1 (A) or 2 (B) answered.
bool CodeHasAxis(float code, int axis);

// Steps to index written to each axis and read back by the test; they stay set on
// an axis that answered. Distinct, so one axis's answer never passes for the other.
inline constexpr int kTestCountA = 0x1357;
inline constexpr int kTestCountB = 0x2468;

// Writes a test count to each axis and reads it back: 0 none answered, 1 axis A,
// 2 both, 99 axis B. An axis whose wait runs out (the driver's bound) or whose answer
// is wrong counts as absent.
float DetectBoard(BoardLink& link, float base);
// Which axes took their stop writes, A and B.
struct StoppedAxes {
  bool a = true;
  bool b = true;
};
// Gives the axes in `which` the stop writes of a reset; says which of them took them.
StoppedAxes StopAxes(BoardLink& link, float base, StoppedAxes which = {});

// Stops one axis ("Q" three times, without the handshake, so that a moving axis or
// one waiting for operand bytes is reached too), then sends the defaults:
// acceleration and deceleration 10, 400 / 1000 Hz, 400 steps to index, direction
// "+", all outputs off, position zero. A stop write that an axis showing ready does
// not take (no card there) or a failed acceleration ends it at once with status 1; a
// later failure gives 1 and the rest is still sent. Axis 1 is A, 2 is B;
// any other number resets both.
BoardStatus InitAxis(BoardLink& link, float base, float axis);

// The lowest port the card may sit at (0 to 0xFF are the PC's own), and the highest
// that leaves room for its eight ports.
inline constexpr float kLowestAddress = 0x100;
inline constexpr float kHighestAddress = 0x10000 - port::kPortCount;

// Whether the card's eight ports can sit at `address`: above the PC's own system
// ports (0 to 0xFF) and below the end of the port space.
bool AddressAccepted(float address);

}  // namespace tqr
