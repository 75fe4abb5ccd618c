#include "console/extra_keys.h"

#include "console/keys.h"

namespace tqr {
namespace {

// Terminals whose kf13 is this (the Linux console, VT220) send Shift-Fn as F(n + 10);
// the others (xterm, tmux) send it as F(n + 12).
constexpr std::string_view kVt220Kf13 = "\033[25~";

}  // namespace

int ShiftFunctionOffset(std::string_view kf13) {
  return kf13 == kVt220Kf13 ? 10 : 12;
}

std::string ShiftFunctionKey(int number, int offset) {
  const int n = number - offset;
  return n >= 1 && n <= 10 ? key::ShiftF(n) : "";
}

}  // namespace tqr
