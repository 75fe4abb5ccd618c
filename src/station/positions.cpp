#include "station/positions.h"

#include <cmath>

#include "board/detection.h"

namespace tqr {
namespace {

AxisTrack& Track(Station& st, int axis) {
  return st.Tracks[axis == 1 ? 0 : 1];
}

// Whole steps, as the transfer rounds a count (half to even).
float Whole(float value) {
  return std::nearbyint(value);
}

}  // namespace

bool PositionKnown(const Station& st, int axis) {
  return st.Tracks[axis == 1 ? 0 : 1].Known;
}

void CountMove(Station& st, int axis, float steps) {
  AxisTrack& t = Track(st, axis);
  st.TerminalPosition[axis == 1 ? 0 : 1] += steps;
  t.CardPosition += steps;
}

void CountGo(Station& st, int axis) {
  AxisTrack& t = Track(st, axis);
  if (!t.ToTarget) {
    const AxisSettings& held = st.Axis(axis);
    const float steps = Whole(t.Steps.value_or(held.IndexCount));
    CountMove(st, axis, t.Plus.value_or(held.Direction == 1) ? steps : -steps);
  } else if (t.CardKnown) {
    CountMove(st, axis, Whole(t.Target) - t.CardPosition);
  } else {
    LosePosition(st, axis);  // to a place named in the card's own count, which is lost
  }
}

void LosePosition(Station& st, int axis) {
  AxisTrack& t = Track(st, axis);
  t.Known = false;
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
    if (st.DetectionCode != kNoAxis && !CodeHasAxis(st.DetectionCode, axis)) continue;
    if (TestReadyFlag(link, st.BaseAddress, static_cast<float>(axis)) != 0) LosePosition(st, axis);
  }
}

}  // namespace tqr
