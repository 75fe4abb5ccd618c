#include "console/extra_keys.h"

#include "console/keys.h"

namespace tqr {

int ShiftFunctionOffset(std::string_view kf13) {
  return kf13 == kVt220Kf13 ? 10 : 12;
}

std::string ShiftFunctionKey(int number, std::string_view kf13) {
  const int n = number - ShiftFunctionOffset(kf13);
  return n >= 1 && n <= 10 ? key::ShiftF(n) : "";
}

}  // namespace tqr
