#pragma once
// The machine's travel limits, held against the position the station vouches for: a
// move whose end would pass one is refused before any byte goes to the card, and so
// is a move on an axis with limits whose position is unknown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "station/station.h"

namespace tqr {

// Why a move may not be made; axis 0 when it may.
struct LimitRefusal {
  int axis = 0;          // 1 A, 2 B
  bool unknown = false;  // the axis has limits and no position to hold them against
  int64_t end = 0;       // where the move would end, in steps from zero
  int64_t limit = 0;     // the limit it would pass
  explicit operator bool() const { return axis != 0; }
  bool operator==(const LimitRefusal&) const = default;
};

// Whether the settings give axis 1 (A) or 2 (B) a limit on either side.
bool HasLimits(const StationState& st, int axis);
// The verdict on a move of `axis` that ends at `end` (none: the station cannot say
// where). An axis without limits may always move.
LimitRefusal CheckTravel(const StationState& st, int axis, std::optional<float> end);
// "AXIS A: 800 PAST LIMIT 500", or "AXIS A: POSITION UNKNOWN".
std::string LimitRefusalText(const LimitRefusal& refusal);
// What clears a refusal for an unknown position, under its text.
inline constexpr std::string_view kZeroFirstText = "ZERO THE AXIS FIRST (Z)";

}  // namespace tqr
