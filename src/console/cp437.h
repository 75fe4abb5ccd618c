#pragma once
// Code page 437 to Unicode, for showing the station's screen in a modern terminal.

#include <cstdint>

namespace tqr {

// The Unicode code point of a code page 437 character; control codes show as blanks.
char32_t Cp437ToUnicode(uint8_t ch);

}  // namespace tqr
