#pragma once
// A side panel's picture: a box on the station's blue, drawn on a Screen of its own and
// handed to the front end as the panel's cells.

#include <span>
#include <string_view>

#include "console/box.h"
#include "console/screen.h"

namespace tqr {

// Where a side panel of `width` columns draws its box: one blank column of the
// station's blue, the box, then its shadow two columns wide and one row deep.
constexpr Box PanelBox(int width) {
  return Box{.top = 1, .left = 2, .inner = width - 5, .bottom = Screen::kRows - 1};
}

// `canvas` cleared to the station's blue with the panel's box and `title` on it.
void StartPanel(Screen& canvas, const Box& box, std::string_view title);
// The first `width` columns of `canvas` into `cells`, Screen::kRows rows of `width`
// (nothing into fewer cells).
void CopyPanel(const Screen& canvas, int width, std::span<Cell> cells);

}  // namespace tqr
