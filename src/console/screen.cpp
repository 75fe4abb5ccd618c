/*
 * Keeps the station's 25 x 80 grid of cells, a cursor and the selected colours. Printing writes a
 * cell at the cursor and moves it on, wrapping through EndLine, which scrolls on the last row.
 * Each cell change and each clear raises version_, so a front end can compare versions and skip a
 * screen that did not change.
 */
#include "console/screen.h"

#include <cmath>
#include <cstdio>

namespace tqr {

std::string NumberText(double value) {
  // Rounded to float first, so the number shows only the digits a float holds.
  const float held = static_cast<float>(value);
  std::string sign = held < 0 ? "-" : " ";
  const double magnitude = std::fabs(static_cast<double>(held));
  char buf[48];
  // Whole numbers below 1e7 print every digit: 1234567 gives " 1234567", while 1e7 goes through %G
  // and gives " 1E+07".
  if (magnitude == std::floor(magnitude) && magnitude < 1e7) {
    std::snprintf(buf, sizeof buf, "%.0f", magnitude);
    return sign + buf;
  }
  std::snprintf(buf, sizeof buf, "%.7G", magnitude);
  std::string text = buf;
  // Drop trailing zeros of the fraction, keeping any exponent.
  const auto e = text.find('E');
  std::string mantissa = text.substr(0, e);
  std::string exponent = e == std::string::npos ? "" : text.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  return sign + mantissa + exponent;
}

std::string NumberTextTrimmed(double value) {
  std::string text = NumberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

void Screen::Color(int fg, int bg) {
  fg_ = static_cast<uint8_t>(fg & 15);
  // A background above 7 loses 8, so 9 gives 1 (blue) and 12 gives 4 (red).
  bg_ = static_cast<uint8_t>(bg > 7 ? (bg - 8) & 7 : bg & 7);
}

void Screen::Cls() {
  for (auto& row : cells_)
    for (auto& cell : row) cell = Cell{' ', fg_, bg_};
  row_ = 1;
  col_ = 1;
  ++version_;
}

void Screen::Locate(int row, int col) {
  // Out-of-range positions are clamped: (0, 90) becomes (1, 80).
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  col_ = col < 1 ? 1 : (col > kCols ? kCols : col);
}

void Screen::Put(char ch) {
  // The wrap waits for the next character, so 80 characters on row 25 do not scroll the screen.
  if (col_ > kCols) EndLine();
  Cell& cell = cells_[row_ - 1][col_ - 1];
  const Cell next{static_cast<uint8_t>(ch), fg_, bg_};
  // Writing the same character and colours again leaves the version as it was.
  if (!(cell == next)) {
    cell = next;
    ++version_;
  }
  ++col_;
}

void Screen::Print(std::string_view text) {
  for (char ch : text) Put(ch);
}

void Screen::Repeat(char ch, int count) {
  for (int i = 0; i < count; ++i) Put(ch);
}

void Screen::PrintNumber(double value) {
  Print(NumberText(value));
  Put(' ');
}

void Screen::EndLine() {
  col_ = 1;
  if (row_ == kRows)
    ScrollUp();
  else
    ++row_;
}

void Screen::ScrollUp() {
  for (int r = 0; r + 1 < kRows; ++r) cells_[r] = cells_[r + 1];
  // The new bottom row takes the currently selected colours.
  for (auto& cell : cells_[kRows - 1]) cell = Cell{' ', fg_, bg_};
  ++version_;
}

std::string Screen::RowText(int row) const {
  std::string text;
  for (const Cell& cell : cells_[row - 1]) text += static_cast<char>(cell.ch);
  return text;
}

std::string Screen::RowColours(int row) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const Cell& cell : cells_[row - 1]) {
    // kHex is indexed by fg and bg, which Color keeps within 0 to 15 and 0 to 7.
    text += kHex[cell.fg];
    text += kHex[cell.bg];
  }
  return text;
}

}  // namespace tqr
