/*
 * Turns the station's screen into UTF-8 text, optionally coloured with ANSI escapes: ScreenText
 * walks every cell row by row, calling Sgr only where the colour pair changes, and AppendUtf8
 * encodes each code page 437 byte.
 */
#include "console/screen_text.h"

#include "console/cp437.h"

namespace tqr {
namespace {

// The station's colours 0 to 7 (black, blue, green, cyan, red, magenta, brown, white)
// in ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sgr(const Cell& cell) {
  // Only the low four foreground bits and three background bits count; foreground 12 gives 90 +
  // kAnsiColour[4] = 91, bright red.
  const int fg = cell.fg & 15;
  const int bg = cell.bg & 7;
  return "\033[" + std::to_string((fg >= 8 ? 90 : 30) + kAnsiColour[fg & 7]) + ";" +
         std::to_string(40 + kAnsiColour[bg]) + "m";
}

}  // namespace

void AppendUtf8(std::string& out, uint8_t ch) {
  const char32_t cp = Cp437ToUnicode(ch);
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Code points from 0x800 up take the three-byte form.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ScreenText(const Screen& screen, bool colours) {
  std::string out;
  for (int row = 1; row <= Screen::kRows; ++row) {
    // Reset to nullptr on each row, so every row opens with its own SGR after the previous row's
    // reset.
    const Cell* last = nullptr;
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen.At(row, col);
      if (colours && (last == nullptr || last->fg != cell.fg || last->bg != cell.bg))
        out += Sgr(cell);
      last = &cell;
      AppendUtf8(out, cell.ch);
    }
    if (colours) out += "\033[0m";
    out += '\n';
  }
  return out;
}

}  // namespace tqr
