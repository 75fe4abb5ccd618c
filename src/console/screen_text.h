#pragma once
// The screen as text outside a terminal: for files, pipes, and a terminal that shows
// it line by line.

#include <cstdint>
#include <string>

#include "console/screen.h"

namespace tqr {

// Appends one code page 437 character as UTF-8, the way a terminal shows it.
void AppendUtf8(std::string& out, uint8_t ch);
// The whole screen as 25 rows of 80 characters in UTF-8, each row ended by a line
// feed. With `colours`, each change of colour as an ANSI SGR escape sequence (bright
// foregrounds as 90-97), and every row ends with the colours reset.
std::string ScreenText(const Screen& screen, bool colours = false);

}  // namespace tqr
