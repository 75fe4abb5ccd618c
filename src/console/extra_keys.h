#pragma once
// Keys the station itself never reads, as a terminal front end finds them in what the
// terminal sends: Shift-F1 to Shift-F10 (key texts in keys.h). A side panel takes some
// of them; without one the front end drops them.

#include <string>
#include <string_view>

namespace tqr {

// The function key F(n + offset) that Shift-Fn is on a terminal whose kf13 capability
// is `kf13` ("" when it has none).
int ShiftFunctionOffset(std::string_view kf13);

// Shift-F1 to Shift-F10 for function key F(`number`) of a terminal whose Shift-Fn is
// F(n + `offset`); "" for every other key number.
std::string ShiftFunctionKey(int number, int offset);

// The xterm sequences of Shift-F1 to Shift-F10, for terminals whose description lacks
// them (screen) although the terminal they run in sends them (tmux).
inline constexpr const char* kXtermShiftF[10] = {
    "\033[1;2P",  "\033[1;2Q",  "\033[1;2R",  "\033[1;2S",  "\033[15;2~",
    "\033[17;2~", "\033[18;2~", "\033[19;2~", "\033[20;2~", "\033[21;2~"};

}  // namespace tqr
