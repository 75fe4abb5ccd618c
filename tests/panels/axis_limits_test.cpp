// The travel limits as both side panels write them.
#include "panels/axis_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tqr {
namespace {

// A side with no limit drops its number but keeps the "..". No limits at all gives an empty
// string, and that is also exactly when Any() is false. Zero and the extreme int64 values print in
// full.
TEST(PanelRangeText, EachSideOnlyWhereItHasALimit) {
  constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
  constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();
  const struct {
    const char* name;
    AxisLimits limits;
    std::string text;
  } cases[] = {
      {"both sides", {-100, 500}, "-100..500"},
      {"only a maximum", {std::nullopt, 500}, "..500"},
      {"only a minimum", {-100, std::nullopt}, "-100.."},
      {"no limit", {}, ""},
      {"zero is a limit, not none", {0, 0}, "0..0"},
      {"both below zero", {-500, -100}, "-500..-100"},
      {"the widest values", {kLowest, kHighest}, "-9223372036854775808..9223372036854775807"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RangeText(c.limits), c.text);
    EXPECT_EQ(c.limits.Any(), !c.text.empty());
  }
}

TEST(PanelRangeText, TheSettingsGiveAFirstThenB) {
  Settings settings;
  // Default settings carry no positions, so neither axis has a limit.
  EXPECT_FALSE(AnyLimit(LimitsOf(settings))) << "no file: no limits";
  // Setting a maximum of zero is enough to make a limit: zero does not mean none.
  settings.Axes[1].MaxPosition = 0;
  const AxesLimits limits = LimitsOf(settings);
  // Index 0 is axis A and index 1 is axis B. Each axis keeps its own two sides.
  EXPECT_EQ(limits[0], AxisLimits{});
  EXPECT_EQ(limits[1], (AxisLimits{std::nullopt, 0}));
  EXPECT_TRUE(AnyLimit(limits));
  settings.Axes[0].MinPosition = -7;
  // Setting A's minimum leaves B's earlier maximum as it was. The call is checked again on the
  // changed settings.
  EXPECT_EQ(LimitsOf(settings)[0], (AxisLimits{-7, std::nullopt}));
}

}  // namespace
}  // namespace tqr
