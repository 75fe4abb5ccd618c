#pragma once
// Each axis's travel limits as the side panels show them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace tqr {

// An axis's travel limits in steps from zero; a side left out has no limit.
struct AxisLimits {
  std::optional<int64_t> min;
  std::optional<int64_t> max;
  bool Any() const { return min || max; }
  bool operator==(const AxisLimits&) const = default;
};

using AxesLimits = std::array<AxisLimits, 2>;  // A, B

// The limits the settings give each axis.
AxesLimits LimitsOf(const Settings& settings);
// Whether either axis has a limit on either side.
bool AnyLimit(const AxesLimits& limits);
// One side's limit in steps; empty for none.
std::string LimitText(const std::optional<int64_t>& limit);
// "-100..500"; "..500" with only a maximum, "-100.." with only a minimum; empty
// without limits.
std::string RangeText(const AxisLimits& limits);

}  // namespace tqr
