/*
 * Draws framed boxes, the rules across them, their column dividers and their shadows on a Screen,
 * all from the one kFrame table of glyphs. DrawBox builds a box from the primitives BoxRow, Glyph,
 * BoxText and Shadow. Colours are state of the Screen that those primitives change, so Frame
 * selects black on white again before every piece of frame. Each interior row ends with two shadow
 * cells at the cursor, and the bottom shadow is printed last, one row below the box.
 */
#include "console/box.h"

namespace tqr {
namespace {

// The frame's glyphs, by where they stand.
struct FrameGlyphs {
  char top_left, top_right, bottom_left, bottom_right;
  char horizontal, vertical;
  char divider_top, divider_bottom;  // a divider meeting the top and bottom frame
  char rule_left, rule_right;        // a rule meeting the left and right frame
};

constexpr FrameGlyphs kFrame{
    .top_left = glyph::kTopLeft,
    .top_right = glyph::kTopRight,
    .bottom_left = glyph::kBottomLeft,
    .bottom_right = glyph::kBottomRight,
    .horizontal = glyph::kHorizontal,
    .vertical = glyph::kVertical,
    .divider_top = glyph::kTeeDown,
    .divider_bottom = glyph::kTeeUp,
    .rule_left = glyph::kTeeRight,
    .rule_right = glyph::kTeeLeft,
};

// Needed before every frame piece because Shadow leaves black on black selected and BoxText leaves
// its own foreground.
void Frame(Screen& s) {
  s.Color(kBlack, kWhite);
}

}  // namespace

void DrawBox(Screen& s, const Box& box) {
  Frame(s);
  BoxRow(s, box.top, box.left, kFrame.top_left, kFrame.horizontal, box.inner, kFrame.top_right);
  // The title overwrites the top frame from two columns in and is cut before the right corner:
  // with left 10 and inner 20, Right() is 31, so a title starting at column 12 keeps at most 19
  // characters.
  if (!box.title.empty()) BoxText(s, box, box.top, box.left + 2, box.title);
  for (int row = box.top + 1; row < box.bottom; ++row) {
    Frame(s);
    if (box.fill) {
      BoxRow(s, row, box.left, kFrame.vertical, ' ', box.inner, kFrame.vertical);
    } else {
      Glyph(s, row, box.left, kFrame.vertical);
      Glyph(s, row, box.Right(), kFrame.vertical);
    }
    // The cursor stands just right of the right frame after BoxRow or Glyph, so these two cells
    // form the shadow beside the row.
    Shadow(s, 2);
  }
  Frame(s);
  BoxRow(s, box.bottom, box.left, kFrame.bottom_left, kFrame.horizontal, box.inner,
         kFrame.bottom_right);
  Shadow(s, 2);
  Frame(s);
  // Dividers are drawn after the frame and the fill so that their tees replace the horizontal
  // glyphs of the top and bottom frame; a 0 entry means no divider.
  for (int col : box.dividers) {
    if (col == 0) continue;
    Glyph(s, box.top, col, kFrame.divider_top);
    for (int row = box.top + 1; row < box.bottom; ++row) Glyph(s, row, col, kFrame.vertical);
    Glyph(s, box.bottom, col, kFrame.divider_bottom);
  }
  s.Locate(box.bottom + 1, box.left + box.shadow_from);
  // The default width inner + 2 is the box's full width; starting two columns in, it reaches two
  // columns past the right frame, under the side shadow.
  Shadow(s, box.shadow_width > 0 ? box.shadow_width : box.inner + 2);
}

void DrawRule(Screen& s, const Box& box, int row, std::string_view title) {
  Frame(s);
  BoxRow(s, row, box.left, kFrame.rule_left, kFrame.horizontal, box.inner, kFrame.rule_right);
  if (!title.empty()) BoxText(s, box, row, box.left + 2, title);
}

void FrameLine(Screen& s) {
  Frame(s);
  s.Print(std::string_view(&kFrame.vertical, 1));
}

void BoxText(Screen& s, const Box& box, int row, int col, std::string_view text, int fg) {
  // Nothing is printed when `col` is at or past the right frame.
  const int room = box.Right() - col;
  if (room <= 0) return;
  s.Color(fg, kWhite);
  s.Locate(row, col);
  s.Print(text.substr(0, static_cast<size_t>(room)));
}

void BoxRow(Screen& s, int row, int col, char left, char fill, int inner, char right) {
  s.Locate(row, col);
  s.Print(std::string_view(&left, 1));
  s.Repeat(fill, inner);
  s.Print(std::string_view(&right, 1));
}

void Shadow(Screen& s, int count) {
  s.Color(kBlack, kBlack);
  s.Repeat(' ', count);
}

void Glyph(Screen& s, int row, int col, char ch) {
  s.Locate(row, col);
  s.Print(std::string_view(&ch, 1));
}

}  // namespace tqr
