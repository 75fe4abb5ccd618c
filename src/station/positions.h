#pragma once
// The positions the station can vouch for: each axis's count of the moves it
// commanded (TerminalPosition), what the card holds for its next "G", and whether the
// count still holds. Terminal mode, the run from the PC, jogs and travel limits all keep
// it through these operations.

#include <optional>

#include "station/station.h"

namespace tqr {

// Whether TerminalPosition of axis 1 (A) or 2 (B) is where the axis is.
bool PositionKnown(const StationState& st, int axis);
// Where a "G" taken now would leave the axis, in TerminalPosition's count; none when the
// station cannot say (the position is lost, or the card holds a place in its lost count).
std::optional<float> GoEnd(const StationState& st, int axis);
// Where a move to `position` of the card's own count (a POS) would leave the axis, in
// TerminalPosition's count; none when the station cannot say.
std::optional<float> TargetEnd(const StationState& st, int axis, float position);
// A move of `steps` (signed: plus is clockwise) the axis took: both counts follow it.
void CountMove(Station& st, int axis, float steps);
// A "G" the axis took: counts the move the card holds for it (the index count in the
// direction last sent, or to the position last sent).
void CountGo(Station& st, int axis);
// The axis went somewhere the station cannot count: a move cut short, a HOME, the
// card's own program, a move that failed.
void LosePosition(Station& st, int axis);
// Z of terminal mode: the operator's zero is here; the card keeps its own count.
void ZeroTerminalPosition(Station& st, int axis);
// The card's "Z" was taken (SETZ): both counts are 0 and known.
void ZeroCardPosition(Station& st, int axis);
// What the card holds for its next "G", as it was taken: a direction, an index count
// (which makes "G" a relative move again), a position to move to.
void NoteDirection(Station& st, int axis, bool plus);
void NoteIndexCount(Station& st, int axis, float steps);
void NoteTarget(Station& st, int axis, float position);
// The card stop is about to reach the axes: an axis still moving stops short of where
// its count says, so its position is lost.
void LoseMovingPositions(Station& st);

}  // namespace tqr
