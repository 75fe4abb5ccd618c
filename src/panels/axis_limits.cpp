/*
 * Turns the settings' per-axis minimum and maximum positions into the panels' AxisLimits, and one
 * axis's limits into printable text.
 */
#include "panels/axis_limits.h"

namespace tqr {

AxesLimits LimitsOf(const Settings& settings) {
  AxesLimits limits;
  // Slot i takes settings axis i, so only the first two settings axes are read.
  for (size_t i = 0; i < limits.size(); ++i)
    limits[i] = {settings.Axes[i].MinPosition, settings.Axes[i].MaxPosition};
  return limits;
}

bool AnyLimit(const AxesLimits& limits) {
  return limits[0].Any() || limits[1].Any();
}

std::string LimitText(const std::optional<int64_t>& limit) {
  return limit ? std::to_string(*limit) : "";
}

std::string RangeText(const AxisLimits& limits) {
  if (!limits.Any()) return "";
  return LimitText(limits.min) + ".." + LimitText(limits.max);
}

}  // namespace tqr
