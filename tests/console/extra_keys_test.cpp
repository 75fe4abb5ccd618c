// Shift-F and Alt-digit keys as terminals send them.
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
    EXPECT_EQ(ShiftFunctionKey(c.number, c.kf13), c.key) << c.number << " " << c.kf13.size();
}

TEST(AltDigitKey, EscapeDigitOrEightBitMeta) {
  const struct {
    char32_t ch;
    bool after_escape;
    std::string key;
  } cases[] = {
      {U'1', true, key::AltDigit(1)},
      {U'6', true, key::AltDigit(6)},
      {U'9', true, key::AltDigit(9)},
      {U'0', true, ""},
      {U'a', true, ""},
      {U'[', true, ""},
      {U'1', false, ""},  // a plain digit stays the station's
      {0xB1, false, key::AltDigit(1)},
      {0xB6, false, key::AltDigit(6)},
      {0xB0, false, ""},
      {0xB1, true, ""},
      {0x31, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AltDigitKey(c.ch, c.after_escape), c.key)
        << static_cast<int>(c.ch) << " " << c.after_escape;
}

}  // namespace
}  // namespace tqr
