#pragma once
// Keys the station itself never reads, as a terminal front end finds them in what the
// terminal sends: Shift-F1 to Shift-F10 and Alt-1 to Alt-9 (key texts in keys.h). A
// side panel takes some of them; without one the front end drops them.

#include <string>
#include <string_view>

namespace tqr {

// Terminals whose kf13 is this (the Linux console, VT220) send Shift-Fn as F(n + 10);
// the others (xterm, tmux) send it as F(n + 12).
inline constexpr std::string_view kVt220Kf13 = "\033[25~";

// Shift-F1 to Shift-F10 for function key F(`number`) of a terminal whose kf13
// capability is `kf13` ("" when it has none); "" for every other function key.
std::string ShiftFunctionKey(int number, std::string_view kf13);

// The xterm sequences of Shift-F1 to Shift-F6, for terminals whose description lacks
// them (screen) although the terminal sends them: defined as F13 to F18.
inline constexpr const char* kXtermShiftF[6] = {"\033[1;2P", "\033[1;2Q",  "\033[1;2R",
                                                "\033[1;2S", "\033[15;2~", "\033[17;2~"};

// Alt-1 to Alt-9 for a digit that came together with Escape (the terminal sends Alt-n
// as Escape, n), or for the 8-bit meta character of the digit (U+00B1 to U+00B9, as an
// xterm sends it with its meta key set to set the eighth bit); "" for anything else.
std::string AltDigitKey(char32_t ch, bool after_escape);

}  // namespace tqr
