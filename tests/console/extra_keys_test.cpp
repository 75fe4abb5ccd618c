// Shift-F keys as terminals send them.
#include "console/extra_keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace tqr {
namespace {

TEST(ShiftFunctionKey, FollowsTheTerminalsNumbering) {
  const std::string xterm = "\033[1;2P";
  const struct {
    int number;  // F(number) as the terminal description names it
    std::string kf13;
    std::string key;
  } cases[] = {
      {13, xterm, key::ShiftF(1)},
      {18, xterm, key::ShiftF(6)},
      {22, xterm, key::ShiftF(10)},
      {11, xterm, ""},  // xterm's own F11
      {12, xterm, ""},
      {23, xterm, ""},
      {1, xterm, ""},
      {13, "", key::ShiftF(1)},  // screen, once defined
      {11, "\033[25~", key::ShiftF(1)},
      {16, "\033[25~", key::ShiftF(6)},
      {20, "\033[25~", key::ShiftF(10)},
      {10, "\033[25~", ""},
      {21, "\033[25~", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShiftFunctionKey(c.number, ShiftFunctionOffset(c.kf13)), c.key)
        << c.number << " " << c.kf13.size();
}

}  // namespace
}  // namespace tqr
