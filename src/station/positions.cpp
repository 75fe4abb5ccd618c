/*
 * Keeps two counts per axis: TerminalPosition, which terminal Z zeroes, and the card's own
 * CardPosition, which only the card's "Z" zeroes. The Note functions record what was last sent for
 * a "G", GoSteps turns that into signed steps, and the Count functions move both counts by the
 * same amount. The difference between the two counts therefore stays fixed from one zero to the
 * next.
 */
#include "station/positions.h"

#include <cmath>

#include "board/detection.h"

namespace tqr {
namespace {

// Axis 1 picks slot 0 and any other number picks slot 1, the same as Station::Axis.
AxisTrack& Track(Station& st, int axis) {
  return st.Tracks[axis == 1 ? 0 : 1];
}

const AxisTrack& Track(const StationState& st, int axis) {
  return st.Tracks[axis == 1 ? 0 : 1];
}

// Whole steps, as the transfer rounds a count (half to even).
float Whole(float value) {
  // Under the default rounding mode nearbyint rounds halves to even, so 2.5 gives 2 and 3.5 gives
  // 4.
  return std::nearbyint(value);
}

// The steps (plus clockwise) a "G" taken now would move the axis; none when it goes to
// a place named in the card's own count, which is lost.
std::optional<float> GoSteps(const StationState& st, int axis) {
  const AxisTrack& t = Track(st, axis);
  if (t.ToTarget) {
    if (!t.CardKnown) return std::nullopt;
    // The move's length comes from the card's count: with Target 1000.4 and CardPosition 600, the
    // result is 1000 - 600 = 400 steps.
    return Whole(t.Target) - t.CardPosition;
  }
  const AxisSettings& held = axis == 1 ? st.AxisA : st.AxisB;
  // Any field the run left unset falls back to AxisSettings: IndexCount 400 with Direction 0 gives
  // -400.
  const float steps = Whole(t.Steps.value_or(held.IndexCount));
  return t.Plus.value_or(held.Direction == 1) ? steps : -steps;
}

}  // namespace

bool PositionKnown(const StationState& st, int axis) {
  return Track(st, axis).Known;
}

std::optional<float> GoEnd(const StationState& st, int axis) {
  const std::optional<float> steps = GoSteps(st, axis);
  if (!steps || !PositionKnown(st, axis)) return std::nullopt;
  return st.TerminalPosition[axis == 1 ? 0 : 1] + *steps;
}

std::optional<float> TargetEnd(const StationState& st, int axis, float position) {
  const AxisTrack& t = Track(st, axis);
  if (!t.Known || !t.CardKnown) return std::nullopt;
  // With TerminalPosition 50, CardPosition 600 and position 1000, the result is 50 + 400 = 450.
  return st.TerminalPosition[axis == 1 ? 0 : 1] + (Whole(position) - t.CardPosition);
}

void CountMove(Station& st, int axis, float steps) {
  AxisTrack& t = Track(st, axis);
  st.TerminalPosition[axis == 1 ? 0 : 1] += steps;
  t.CardPosition += steps;
}

void CountGo(Station& st, int axis) {
  if (const std::optional<float> steps = GoSteps(st, axis)) {
    CountMove(st, axis, *steps);
  } else {
    // A "G" whose steps cannot be worked out leaves both counts unknown.
    LosePosition(st, axis);
  }
}

void LosePosition(Station& st, int axis) {
  AxisTrack& t = Track(st, axis);
  t.Known = false;
  // Clears both flags; only ZeroCardPosition sets both again, while ZeroTerminalPosition restores
  // Known alone.
  t.CardKnown = false;
}

void ZeroTerminalPosition(Station& st, int axis) {
  st.TerminalPosition[axis == 1 ? 0 : 1] = 0;
  Track(st, axis).Known = true;
}

void ZeroCardPosition(Station& st, int axis) {
  ZeroTerminalPosition(st, axis);
  AxisTrack& t = Track(st, axis);
  t.CardPosition = 0;
  t.CardKnown = true;
}

void NoteDirection(Station& st, int axis, bool plus) {
  Track(st, axis).Plus = plus;
}

void NoteIndexCount(Station& st, int axis, float steps) {
  AxisTrack& t = Track(st, axis);
  t.Steps = steps;
  // A new index count makes the next "G" relative again, dropping any target noted earlier.
  t.ToTarget = false;
}

void NoteTarget(Station& st, int axis, float position) {
  AxisTrack& t = Track(st, axis);
  t.Target = position;
  t.ToTarget = true;
}

void LoseMovingPositions(Station& st) {
  BoardLink link = st.Board();
  for (const int axis : {1, 2}) {
    // When the detection code is kNoAxis, both axes are checked. A nonzero ready-flag result is
    // taken as the axis still moving.
    if (st.DetectionCode != kNoAxis && !CodeHasAxis(st.DetectionCode, axis)) continue;
    if (TestReadyFlag(link, st.BaseAddress, static_cast<float>(axis)) != 0) LosePosition(st, axis);
  }
}

}  // namespace tqr
