#pragma once
// The box verb: a frame in black on white with its title, the rules across it, the
// lines that divide it into columns and its shadow, drawn from one table of glyphs.

#include <array>
#include <string_view>

#include "console/screen.h"

namespace tqr {

struct Box {
  int top;                           // row of the top frame
  int left;                          // column of the left frame
  int inner;                         // columns between the left and right frames
  int bottom;                        // row of the bottom frame
  std::string_view title = {};       // in the top frame, from two columns in
  std::array<int, 2> dividers = {};  // columns of lines from top to bottom (0: none)
  bool fill = true;                  // blanks inside the frame
  // The shadow under the box starts this many columns right of `left` and is this
  // wide (0: as wide as the box); the dialog box and the axis status box have their
  // own.
  int shadow_from = 2;
  int shadow_width = 0;

  constexpr int Right() const { return left + inner + 1; }
};

// The box: inside blanks (when `fill`), frame and title, dividers, then the shadow two
// columns wide at its right and one row deep under it; leaves the shadow's colours
// selected and the cursor after it.
void DrawBox(Screen& s, const Box& box);
// A rule across the box at `row`, its ends joined to the frame, `title` in it.
void DrawRule(Screen& s, const Box& box, int row, std::string_view title = {});
// `text` in black on white (or `fg`) inside the box from `col`, cut before its right
// frame.
void BoxText(Screen& s, const Box& box, int row, int col, std::string_view text, int fg = kBlack);

// A frame line at the cursor, in black on white: for rows whose text pushes the box's
// lines along.
void FrameLine(Screen& s);

// The primitives the box is made of, for pictures that are no boxes.
// One row at `row`, `col`: left glyph, `inner` fill glyphs, right glyph.
void BoxRow(Screen& s, int row, int col, char left, char fill, int inner, char right);
// `count` shadow cells (blanks in black on black) at the cursor.
void Shadow(Screen& s, int count);
// One glyph at `row`, `col` in the selected colours.
void Glyph(Screen& s, int row, int col, char ch);

}  // namespace tqr
