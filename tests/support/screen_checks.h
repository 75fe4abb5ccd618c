#pragma once
// Checks of whole screens: golden text files, and the cells that carry meaning.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "console/screen.h"
#include "support/test_station.h"

namespace tqr::testing {

// tests/<area>/golden/<name>, as Utf8Screen gives a screen: 80 x 25 text with the
// expected rows, easy to review.
inline std::string Golden(const std::string& area, const std::string& name) {
  return FileText(std::string(TQR_SOURCE_DIR) + "/tests/" + area + "/golden/" + name);
}

// One cell as it should be.
struct CellCheck {
  const char* what;
  int row, col;
  int ch;  // code page 437; -1: any character
  int fg, bg;
};

inline void ExpectCells(const Screen& screen, std::span<const CellCheck> checks) {
  for (const CellCheck& c : checks) {
    SCOPED_TRACE(c.what);
    const Cell& cell = screen.At(c.row, c.col);
    if (c.ch >= 0) {
      EXPECT_EQ(cell.ch, c.ch);
    }
    EXPECT_EQ(cell.fg, c.fg);
    EXPECT_EQ(cell.bg, c.bg);
  }
}

}  // namespace tqr::testing
