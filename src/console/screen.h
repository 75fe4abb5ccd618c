#pragma once
// The 25 x 80 cell screen: plain data and the drawing verbs every piece of the
// station uses. It knows nothing of terminals.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tqr {

// Colours by number, as the operator's screen names them.
enum Colour : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kWhite = 7,
  kLightCyan = 11,
  kBrightWhite = 15,
};

// Code page 437 glyphs the station draws with.
namespace glyph {
inline constexpr char kTopLeft = char(218);
inline constexpr char kTopRight = char(191);
inline constexpr char kBottomLeft = char(192);
inline constexpr char kBottomRight = char(217);
inline constexpr char kHorizontal = char(196);
inline constexpr char kVertical = char(179);
inline constexpr char kTeeDown = char(194);
inline constexpr char kTeeUp = char(193);
inline constexpr char kTeeRight = char(195);  // a rule's left end
inline constexpr char kTeeLeft = char(180);   // a rule's right end
inline constexpr char kPlusMinus = char(241);
inline constexpr char kLampOn = char(254);   // a filled square
inline constexpr char kLampOff = char(250);  // a small dot
}  // namespace glyph

struct Cell {
  uint8_t ch = ' ';  // code page 437
  uint8_t fg = kWhite;
  uint8_t bg = kBlack;
  bool operator==(const Cell&) const = default;
};

// Text of a number as the station prints it: a leading blank for zero and
// positive values (a minus sign otherwise), then at most 7 significant digits.
std::string NumberText(double value);
// The same without the leading blank, for a number inside a text.
std::string NumberTextTrimmed(double value);

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen() { Cls(); }

  // Selects the colours of what is printed next (background above 7 shows as value - 8).
  void Color(int fg, int bg);
  // Every cell becomes a blank in the selected colours; cursor to row 1, column 1.
  void Cls();
  // Rows and columns count from 1.
  void Locate(int row, int col);
  // Prints at the cursor; past column 80 the text wraps to the next row.
  void Print(std::string_view text);
  // Prints `count` copies of one character.
  void Repeat(char ch, int count);
  // Blank, digits, blank (a minus sign in place of the first blank when negative).
  void PrintNumber(double value);
  // Cursor to column 1 of the next row; on row 25 the screen scrolls up one row.
  void EndLine();

  int Row() const { return row_; }
  // 1 to 80, or 81 right after a character was printed in column 80.
  int Col() const { return col_; }
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }
  const Cell& At(int row, int col) const { return cells_[row - 1][col - 1]; }

  // Whether the operator should see the cursor (while typing an answer).
  bool CursorVisible() const { return cursor_visible_; }
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }

  // Counts every change of a cell, for front ends that present only changes.
  uint64_t Version() const { return version_; }

  // For tests and diagnostics: a row as 80 characters (code page 437 bytes).
  std::string RowText(int row) const;
  // The colours of a row, one "fb" pair of hex digits per cell (160 characters).
  std::string RowColours(int row) const;

 private:
  void Put(char ch);
  void ScrollUp();

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1;
  int col_ = 1;  // kCols + 1 means "wrap before the next character"
  uint8_t fg_ = kWhite;
  uint8_t bg_ = kBlack;
  bool cursor_visible_ = false;
  uint64_t version_ = 0;
};

}  // namespace tqr
