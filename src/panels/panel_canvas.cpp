/*
 * Frames a side panel on its own Screen, then copies that picture row by row into the flat cells
 * the front end takes.
 */
#include "panels/panel_canvas.h"

namespace tqr {

void StartPanel(Screen& canvas, const Box& box, std::string_view title) {
  canvas.Color(kWhite, kBlue);
  canvas.Cls();
  Box titled = box;
  titled.title = title;
  DrawBox(canvas, titled);
}

void CopyPanel(const Screen& canvas, int width, std::span<Cell> cells) {
  // Too few cells are left untouched rather than partly written.
  if (cells.size() < static_cast<size_t>(Screen::kRows * width)) return;
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int col = 1; col <= width; ++col)
      cells[static_cast<size_t>((row - 1) * width + col - 1)] = canvas.At(row, col);
}

}  // namespace tqr
