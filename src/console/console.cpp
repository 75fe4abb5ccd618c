/*
 * Reads keys and typed lines from a Console and parses numbers. WaitKey alternates ReadKey with
 * Idle until a key arrives. LineInput uses FieldEnd, which reads the screen cells themselves, to
 * limit typing to the space before the next box frame. NumberInput repeats LineInput until
 * ParseNumber accepts the text or the line is blank.
 */
#include "console/console.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace tqr {

std::string Console::WaitKey() {
  for (;;) {
    std::string key = ReadKey();
    if (!key.empty()) return key;
    Idle();
  }
}

int Console::FieldEnd() const {
  // Scans the cursor's row for the first right-side frame glyph: with the cursor at column 5 and a
  // vertical at 30, the field ends at column 29.
  for (int col = Col(); col <= kCols; ++col) {
    const char ch = static_cast<char>(At(Row(), col).ch);
    if (ch == glyph::kVertical || ch == glyph::kTeeLeft || ch == glyph::kTopRight ||
        ch == glyph::kBottomRight)
      return col - 1;
  }
  return kCols;
}

std::string Console::LineInput(std::string_view standing) {
  Print("? ");
  const int last = FieldEnd();
  // What stands already is shown as far as the field goes, and kept whole.
  std::string text(standing);
  // With `last` 29 and the cursor at 25, at most 5 characters of `standing` are shown.
  Print(std::string_view(text).substr(0, static_cast<size_t>(std::max(0, last - Col() + 1))));
  SetCursorVisible(true);
  auto erase_last = [&] {
    text.pop_back();
    const int row = Row();
    const int col = Col() - 1;
    Locate(row, col);
    Print(" ");
    Locate(row, col);
  };
  for (;;) {
    const std::string key = WaitKey();
    if (key.size() != 1) continue;  // function and cursor keys are not typing
    const unsigned char ch = static_cast<unsigned char>(key[0]);
    if (ch == '\r') break;
    if (ch == '\b') {
      if (!text.empty()) erase_last();
    } else if (ch == 27) {
      while (!text.empty()) erase_last();
    } else if (ch >= 32 && ch < 127 && ch != '"') {
      // The next character would land past `last`, so it is refused.
      if (Col() > last) {
        Bell();  // the field is full: more would run over its box
        continue;
      }
      text += static_cast<char>(ch);
      Print(key);
    }
  }
  SetCursorVisible(false);
  EndLine();
  return text;
}

bool ParseNumber(std::string_view text, double* value) {
  size_t i = 0;
  const size_t n = text.size();
  auto skip_blanks = [&] {
    while (i < n && text[i] == ' ') ++i;
  };
  skip_blanks();
  std::string number;
  if (i < n && (text[i] == '+' || text[i] == '-')) number += text[i++];
  size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) number += text[i++], ++digits;
  if (i < n && text[i] == '.') {
    number += text[i++];
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
      number += text[i++], ++digits;
  }
  // At least one mantissa digit is required, so "+" or "." alone is not a number.
  if (digits == 0) return false;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // A D exponent is rewritten as E so that strtod reads it: "1.5D2" becomes "1.5E2", which is
    // 150.
    number += 'E';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) number += text[i++];
    size_t exponent_digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
      number += text[i++], ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  skip_blanks();
  // Any non-blank text after the number rejects it, as in "12a".
  if (i != n) return false;
  *value = std::strtod(number.c_str(), nullptr);
  return true;
}

double Console::NumberInput(std::string_view prompt) {
  for (;;) {
    Print(prompt);
    const std::string text = LineInput();
    if (text.find_first_not_of(' ') == std::string::npos) return 0;
    double value = 0;
    // The value is rounded to float precision before it widens back to double, so 0.1 comes back
    // as 0.100000001490116.
    if (ParseNumber(text, &value)) return static_cast<float>(value);
    Print("Redo from start");
    EndLine();
  }
}

void WaitForAnyKey(Console& console) {
  console.WaitKey();
}

}  // namespace tqr
