#include "station/list_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/box.h"

namespace tqr {
namespace {

// Prints a field at its column, clipped at the end of the screen row: a field read
// from a file may be far longer than the list has room for.
void PrintField(Screen& s, int row, int col, const std::string& text) {
  s.Locate(row, col);
  const int room = Screen::kCols - col + 1;
  s.Print(std::string_view(text).substr(0, static_cast<size_t>(room)));
  s.EndLine();
}

// The list's box; a row of the list between its frames.
constexpr Box kListBox{.top = 2, .left = 1, .inner = 48, .bottom = 2 + kListRows + 1};

}  // namespace

void DrawProgramList(Station& st) {
  Screen& s = st.console;
  // Line numbers are reals; the arithmetic stays in double so that any value a jump
  // target could hold is shown without overflow.
  const double current = std::floor(st.CurrentLine);
  const double first = std::max(1.0, current - std::floor(st.WindowRow) + 1);

  DrawBox(s, kListBox);
  for (int i = 0; i < kListRows; ++i) {
    const int row = kListBox.top + 1 + i;
    const double n = first + i;
    const bool is_current = n == current;
    s.Color(is_current ? kRed : kBrightWhite, kWhite);
    s.Locate(row, 2);
    s.PrintNumber(n);
    s.EndLine();
    s.Color(is_current ? kRed : kBlack, kWhite);
    const ProgramLine& line = LineAt(st.ProgramTable, static_cast<float>(n));
    if (line.Breakpoint) {
      s.Locate(row, 2);
      s.Print(std::string(1, kBreakpointMark));
    }
    PrintField(s, row, 6, line.Mnemonic);
    PrintField(s, row, 11, line.Param1);
    PrintField(s, row, 23, line.Param2);
    PrintField(s, row, 26, line.Comment);
  }
  // A long field runs over the right frame and the shadow: they are drawn again.
  DrawBox(s, {.top = kListBox.top,
              .left = kListBox.left,
              .inner = kListBox.inner,
              .bottom = kListBox.bottom,
              .fill = false});
  s.EndLine();
  s.Color(kRed, kBlue);
  s.Locate(16, 1);
  s.Print("LINE: ");
  s.PrintNumber(st.CurrentLine);
  // Blanks over the tail of a longer number shown before.
  s.Repeat(' ', std::max(0, 14 - s.Col()));
  s.EndLine();
  s.Color(kBrightWhite, kBlue);
  s.Locate(17, 1);
  s.Print(st.ModeLabel);
  s.EndLine();
}

void ShowModeLine(Station& st, int fg, std::string_view text, std::string_view label) {
  Screen& s = st.console;
  s.Color(fg, kBlue);
  s.Locate(17, 1);
  s.Print(text);
  s.EndLine();
  st.ModeLabel = label;
}

void HoldModeLabel(Station& st, std::string_view label) {
  std::string text(label);
  if (text.size() < kModeLabelWidth) text.resize(kModeLabelWidth, ' ');
  ShowModeLine(st, kBrightWhite, text, text);
  st.LabelHeld = true;
}

void CursorUp(Station& st) {
  if (LineCount(st.ProgramTable) == 0) {
    st.CurrentLine = 1;
    return;
  }
  if (st.CurrentLine == 1) {
    st.WindowRow = 1;
    DrawProgramList(st);
    return;
  }
  if (st.WindowRow > 1) st.WindowRow -= 1;
  st.CurrentLine -= 1;
  DrawProgramList(st);
}

void CursorDown(Station& st) {
  const int count = LineCount(st.ProgramTable);
  if (count == 0) {
    st.CurrentLine = 1;
    return;
  }
  if (st.CurrentLine == count) return;
  if (st.WindowRow < kListRows) st.WindowRow += 1;
  if (st.CurrentLine > count) {
    st.WindowRow = kListRows;
    st.CurrentLine = static_cast<float>(count);
    DrawProgramList(st);
    return;
  }
  st.CurrentLine += 1;
  DrawProgramList(st);
}

void PageUp(Station& st) {
  if (st.CurrentLine < 11) {
    st.CurrentLine = 1;
    st.WindowRow = 1;
  } else {
    st.CurrentLine -= 10;
  }
  DrawProgramList(st);
}

void PageDown(Station& st) {
  st.CurrentLine += 10;
  const int count = LineCount(st.ProgramTable);
  if (st.CurrentLine > count) {
    st.WindowRow = kListRows;
    st.CurrentLine = count == 0 ? 1 : static_cast<float>(count);
  }
  DrawProgramList(st);
}

void AdvanceWindowRow(Station& st) {
  st.WindowRow = std::min(st.WindowRow + 1, static_cast<float>(kListRows));
}

void MoveWindowRow(Station& st, float shown) {
  const float highest = std::clamp(std::floor(st.CurrentLine), 1.0f, float{kListRows});
  st.WindowRow = std::clamp(st.WindowRow + (st.CurrentLine - shown), 1.0f, highest);
}

}  // namespace tqr
