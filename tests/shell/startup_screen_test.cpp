// The first screen the operator sees, compared with its golden picture and by colour.
#include <gtest/gtest.h>

#include "shell/main_loops.h"
#include "support/screen_checks.h"
#include "support/test_station.h"

namespace tqr {
namespace {

using testing::TestStation;
using testing::Utf8Screen;

// Each test sees the first screen, since SetUp runs StartUp on a fresh TestStation.
class StartupScreen : public ::testing::Test {
 protected:
  void SetUp() override { StartUp(t.st); }
  // Rows and columns are counted from 1: rows run from 1 to 25 and columns from 1 to 80.
  const Cell& At(int row, int col) { return t.console.At(row, col); }
  TestStation t;
};

TEST_F(StartupScreen, MatchesGoldenText) {
  // The golden file fixes every character of the screen. It holds no colours; the tests below
  // check those.
  EXPECT_EQ(Utf8Screen(t.console), testing::Golden("shell", "startup.txt"));
}

TEST(StartUpState, SetsEveryValueToItsStartValue) {
  TestStation t;
  // Whatever the state held before, start-up puts its own values in place.
  t.st.CurrentLine = 42;
  t.st.WindowRow = 7;
  t.st.ModeLabel = "ADD MODE     ";
  // 768 is hex 300, so StartUp must write the start address back over 1234.
  t.st.BaseAddress = 1234;
  t.st.ProgramTable[1].Mnemonic = "GO";
  // Both axes get the same non-start values, so the different Enabled values checked below can
  // only come from StartUp.
  t.st.AxisA = AxisSettings{3, 3, 3, 3, 3, 3, 0};
  t.st.AxisB = AxisSettings{3, 3, 3, 3, 3, 3, 0};
  StartUp(t.st);
  EXPECT_EQ(t.st.CurrentLine, 1);
  EXPECT_EQ(t.st.WindowRow, 1);
  // Right after StartUp the label has no trailing spaces; once the loops have run, it is padded.
  EXPECT_EQ(t.st.ModeLabel, "MAIN MODE");
  EXPECT_EQ(t.st.BaseAddress, 768);
  EXPECT_EQ(LineCount(t.st.ProgramTable), 0);
  const AxisSettings& a = t.st.AxisA;
  const AxisSettings& b = t.st.AxisB;
  EXPECT_EQ((std::array{a.Enabled, a.BaseSpeed, a.MaxSpeed, a.Acceleration, a.Deceleration,
                        a.IndexCount, a.Direction}),
            (std::array<float, 7>{1, 1000, 5000, 10, 10, 400, 1}));
  EXPECT_EQ((std::array{b.Enabled, b.BaseSpeed, b.MaxSpeed, b.Acceleration, b.Deceleration,
                        b.IndexCount, b.Direction}),
            (std::array<float, 7>{0, 1000, 5000, 10, 10, 400, 1}));
}

TEST_F(StartupScreen, RepresentativeCellsHaveTheirColours) {
  // Each check gives a name, the row, the column, the character code, the foreground and the
  // background. Box lines use single-byte codes such as 218 and 191 for the top corners and 179
  // for a vertical line. Shadows are black-on-black spaces, shifted one row down and two columns
  // right of their box: the list's shadow starts at row 3 in column 51 and runs along row 14 from
  // column 3.
  const testing::CellCheck cases[] = {
      {"title start", 1, 13, 'B', kBrightWhite, kBlue},
      {"title end", 1, 61, '0', kBrightWhite, kBlue},
      {"list top-left corner", 2, 1, 218, kBlack, kWhite},
      {"list top-right corner", 2, 50, 191, kBlack, kWhite},
      {"list bottom-right corner", 13, 50, 217, kBlack, kWhite},
      {"current line number", 3, 3, '1', kRed, kWhite},
      {"other line number", 4, 3, '2', kBrightWhite, kWhite},
      {"list right shadow", 3, 51, ' ', kBlack, kBlack},
      {"list right shadow, bottom row", 13, 52, ' ', kBlack, kBlack},
      {"list bottom shadow start", 14, 3, ' ', kBlack, kBlack},
      {"list bottom shadow end", 14, 52, ' ', kBlack, kBlack},
      {"LINE: label", 16, 1, 'L', kRed, kBlue},
      {"LINE: number", 16, 8, '1', kRed, kBlue},
      {"mode label", 17, 1, 'M', kBrightWhite, kBlue},
      {"key box corner", 19, 1, 218, kBlack, kWhite},
      {"key box tee down", 19, 17, 194, kBlack, kWhite},
      {"key box second tee down", 19, 33, 194, kBlack, kWhite},
      {"key box tee up", 23, 17, 193, kBlack, kWhite},
      {"key box second tee up", 23, 33, 193, kBlack, kWhite},
      {"key label", 20, 3, 'F', kBlack, kWhite},
      {"key box right shadow", 20, 50, ' ', kBlack, kBlack},
      {"key box bottom-row shadow", 23, 51, ' ', kBlack, kBlack},
      {"key box bottom shadow start", 24, 3, ' ', kBlack, kBlack},
      {"key box bottom shadow end", 24, 51, ' ', kBlack, kBlack},
      {"editor menu plus-minus key", 3, 57, 241, kBrightWhite, kWhite},
      {"editor menu key", 4, 57, 'A', kBrightWhite, kWhite},
      {"editor menu text", 4, 59, 'A', kRed, kWhite},
      {"editor menu text end", 4, 76, ' ', kRed, kWhite},
      {"editor menu right line", 4, 77, 179, kBlack, kWhite},
      {"editor menu right shadow", 4, 78, ' ', kBlack, kBlack},
      {"editor menu bottom shadow", 23, 57, ' ', kBlack, kBlack},
      {"editor menu bottom shadow end", 23, 79, ' ', kBlack, kBlack},
  };
  testing::ExpectCells(t.console, cases);
}

TEST_F(StartupScreen, BackgroundAroundTheBoxesIsBlue) {
  auto expect_blue = [&](int row, int col) {
    EXPECT_EQ(At(row, col).bg, kBlue) << "row " << row << ", column " << col;
  };
  // Row 25 is blue across its whole width, but row 1 is blue only outside the title, which spans
  // columns 13 to 61.
  for (int col = 1; col <= 80; ++col) expect_blue(25, col);
  for (int col = 1; col <= 12; ++col) expect_blue(1, col);
  for (int col = 62; col <= 80; ++col) expect_blue(1, col);
  for (int col = 1; col <= 54; ++col) {
    expect_blue(15, col);
    expect_blue(18, col);
  }
  for (int row = 2; row <= 14; ++row) {
    // Columns 53 and 54 lie between the list's shadow, which ends at column 52, and the editor
    // menu.
    expect_blue(row, 53);
    expect_blue(row, 54);
  }
  // Top rows of the boxes cast no shadow to their right.
  expect_blue(2, 51);
  expect_blue(2, 52);
  // The key box ends one column left of the list, so on its top row the uncovered columns are 50
  // and 51.
  expect_blue(19, 50);
  expect_blue(19, 51);
  expect_blue(2, 78);
}

}  // namespace
}  // namespace tqr
