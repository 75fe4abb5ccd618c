/*
 * Checks a move's predicted end against the optional minimum and maximum for each axis from the
 * settings file, and words the verdict.
 */
#include "station/travel_limits.h"

#include <cmath>

#include "station/positions.h"

namespace tqr {

bool HasLimits(const StationState& st, int axis) {
  const AxisFileSettings& given = st.Settings.Axes[axis == 1 ? 0 : 1];
  return given.MinPosition.has_value() || given.MaxPosition.has_value();
}

LimitRefusal CheckTravel(const StationState& st, int axis, std::optional<float> end) {
  if (!HasLimits(st, axis)) return {};
  // An axis with limits but no predicted end, or with its position lost, is refused as unknown.
  if (!end || !PositionKnown(st, axis)) return {.axis = axis, .unknown = true};
  const AxisFileSettings& given = st.Settings.Axes[axis == 1 ? 0 : 1];
  // llround rounds halves away from zero, so 500.5 against a maximum of 500 becomes 501 and is
  // refused.
  const auto steps = static_cast<int64_t>(std::llround(*end));
  // The maximum is tested first, and only one limit is ever reported.
  if (given.MaxPosition && steps > *given.MaxPosition)
    return {.axis = axis, .end = steps, .limit = *given.MaxPosition};
  if (given.MinPosition && steps < *given.MinPosition)
    return {.axis = axis, .end = steps, .limit = *given.MinPosition};
  return {};
}

std::string LimitRefusalText(const LimitRefusal& refusal) {
  const std::string axis = refusal.axis == 1 ? "AXIS A: " : "AXIS B: ";
  if (refusal.unknown) return axis + "POSITION UNKNOWN";
  return axis + std::to_string(refusal.end) + " PAST LIMIT " + std::to_string(refusal.limit);
}

}  // namespace tqr
