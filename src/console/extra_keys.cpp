#include "console/extra_keys.h"

#include "console/keys.h"

namespace tqr {

std::string ShiftFunctionKey(int number, std::string_view kf13) {
  const int n = number - (kf13 == kVt220Kf13 ? 10 : 12);
  return n >= 1 && n <= 10 ? key::ShiftF(n) : "";
}

std::string AltDigitKey(char32_t ch, bool after_escape) {
  constexpr char32_t kMeta = 0x80;  // the eighth bit an 8-bit meta key sets
  if (!after_escape) ch -= kMeta;
  return ch >= U'1' && ch <= U'9' ? key::AltDigit(static_cast<int>(ch - U'0')) : "";
}

}  // namespace tqr
