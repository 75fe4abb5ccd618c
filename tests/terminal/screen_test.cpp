// The terminal screen: its golden picture straight after F6, F1, its colours, and the
// status box's number pictures.
#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "shell/main_loops.h"
#include "support/screen_checks.h"
#include "terminal/axis_status.h"
#include "terminal_support.h"

namespace tqr {
namespace {

using testing::TerminalStation;
using testing::TestStation;

// A fixture that queues F6 and then F1 and runs the station until it is idle, so every test in it
// starts from the screen those two keys leave behind.
class TerminalScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    t.console.Keys({key::F(6), key::F(1)});
    t.RunUntilIdle([&] { RunStation(t.st); });
  }
  // Rows run 1 to 25 and columns 1 to 80, as the loops below use them.
  const Cell& At(int row, int col) { return t.console.At(row, col); }
  TestStation t;
};

// The whole screen, converted to UTF-8, must equal the golden text, so any change to the layout
// also needs the golden file updated.
TEST_F(TerminalScreen, AfterF6F1MatchesGoldenText) {
  EXPECT_EQ(testing::Utf8Screen(t.console), testing::Golden("terminal", "terminal.txt"));
}

// Each check gives a name, a row, a column, the character code, the foreground and the background;
// the numeric codes are the box-drawing characters the names describe.
TEST_F(TerminalScreen, CellsThatCarryMeaningHaveTheirColours) {
  const testing::CellCheck cases[] = {
      {"title start", 1, 30, 'T', kBrightWhite, kBlue},
      {"title end", 1, 42, 'E', kBrightWhite, kBlue},
      {"status box corner", 2, 1, 218, kBlack, kWhite},
      {"status box tee down", 2, 20, 194, kBlack, kWhite},
      {"status box top-right corner", 2, 39, 191, kBlack, kWhite},
      {"axis A heading, enabled", 3, 3, 'A', kRed, kWhite},
      {"axis A heading end", 3, 19, ' ', kRed, kWhite},
      {"axis B heading, not enabled", 3, 22, 'A', kBlack, kWhite},
      {"middle line", 3, 20, 179, kBlack, kWhite},
      {"value label", 4, 2, ' ', kBlack, kWhite},
      {"value", 4, 15, '1', kBlack, kWhite},
      {"status box right shadow", 3, 40, ' ', kBlack, kBlack},
      {"status box right shadow end", 9, 41, ' ', kBlack, kBlack},
      {"status box tee up", 10, 20, 193, kBlack, kWhite},
      {"status box bottom-row shadow", 10, 41, ' ', kBlack, kBlack},
      {"status box bottom shadow start", 11, 2, ' ', kBlack, kBlack},
      {"status box bottom shadow end", 11, 41, ' ', kBlack, kBlack},
      {"menu corner", 2, 45, 218, kBlack, kWhite},
      {"menu tee down", 2, 61, 194, kBlack, kWhite},
      {"menu first key", 3, 47, 'A', kBrightWhite, kWhite},
      {"menu first label", 3, 49, 'A', kRed, kWhite},
      {"menu first label end", 3, 60, 'N', kRed, kWhite},
      {"menu middle line", 3, 61, 179, kBlack, kWhite},
      {"menu second key", 3, 63, 'N', kBrightWhite, kWhite},
      {"menu plus-minus key", 7, 63, 241, kBrightWhite, kWhite},
      {"menu second label", 7, 65, 'D', kRed, kWhite},
      {"menu right line", 9, 77, 179, kBlack, kWhite},
      {"menu right shadow", 3, 78, ' ', kBlack, kBlack},
      {"menu right shadow end", 9, 79, ' ', kBlack, kBlack},
      {"menu tee up", 10, 61, 193, kBlack, kWhite},
      {"menu bottom-row shadow", 10, 79, ' ', kBlack, kBlack},
      {"menu bottom shadow start", 11, 47, ' ', kBlack, kBlack},
      {"menu bottom shadow end", 11, 79, ' ', kBlack, kBlack},
      {"prompt start", 13, 1, 'E', kBlue, kWhite},
      {"prompt end", 13, 22, ' ', kBlue, kWhite},
  };
  testing::ExpectCells(t.console, cases);
  // The cursor waits behind the prompt.
  EXPECT_EQ(t.console.Row(), 13);
  EXPECT_EQ(t.console.Col(), 23);
  EXPECT_TRUE(t.console.CursorVisible());
}

// Rows 12 and 25 and column 80 are blue from edge to edge. Columns 42 and 44 lie between the
// status box's shadow, which ends at column 41, and the menu, which starts at column 45.
TEST_F(TerminalScreen, BackgroundAroundTheBoxesIsBlue) {
  auto expect_blue = [&](int row, int col) {
    EXPECT_EQ(At(row, col).bg, kBlue) << "row " << row << ", column " << col;
  };
  for (int col = 1; col <= 80; ++col) {
    expect_blue(12, col);
    expect_blue(25, col);
  }
  for (int col = 23; col <= 80; ++col) expect_blue(13, col);
  for (int row = 1; row <= 25; ++row) expect_blue(row, 80);
  for (int row = 2; row <= 11; ++row) {
    expect_blue(row, 42);
    expect_blue(row, 44);
  }
  // Top rows of the boxes cast no shadow to their right; the bottom shadow starts at
  // column 2 below the status box and two columns in (column 47) below the menu.
  expect_blue(2, 40);
  expect_blue(2, 78);
  expect_blue(11, 1);
  expect_blue(11, 46);
  expect_blue(1, 29);
}

// Typing A opens the prompt box in rows 17 to 21 and columns 1 to 37. Its shadow is two columns
// wide (38 and 39) from row 18 down, plus row 22 from column 3 to 39, so the cells right of the
// top row and under the left corner stay blue.
TEST(TerminalPromptBox, FrameShadowAndPromptColours) {
  TerminalStation ts;
  ts.t.console.Type("A");
  ts.Run();
  const Screen& s = ts.t.console;
  const testing::CellCheck cases[] = {
      {"top-left corner", 17, 1, 218, kBlack, kWhite},
      {"top-right corner", 17, 37, 191, kBlack, kWhite},
      {"left line", 19, 1, 179, kBlack, kWhite},
      {"right line", 20, 37, 179, kBlack, kWhite},
      {"bottom-right corner", 21, 37, 217, kBlack, kWhite},
      {"title", 18, 3, 'A', kBlue, kWhite},
      {"question", 19, 3, 'E', kBlue, kWhite},
      {"answer mark", 19, 26, '?', kBlue, kWhite},
      {"right shadow", 18, 38, ' ', kBlack, kBlack},
      {"bottom-row shadow", 21, 39, ' ', kBlack, kBlack},
      {"bottom shadow start", 22, 3, ' ', kBlack, kBlack},
      {"bottom shadow end", 22, 39, ' ', kBlack, kBlack},
      {"no shadow right of the top row", 17, 38, ' ', kWhite, kBlue},
      {"no shadow under the corner", 22, 2, ' ', kWhite, kBlue},
  };
  testing::ExpectCells(s, cases);
  EXPECT_TRUE(s.CursorVisible()) << "the operator types the answer";
}

TEST(PictureNumber, RoundsRightAlignsAndMarksWhatIsTooWide) {
  const struct {
    double value;
    int width;
    const char* shown;
  } cases[] = {
      {1000, 8, "    1000"},
      {-400, 8, "    -400"},
      {0, 6, "     0"},
      {65535, 6, " 65535"},
      {99999999, 8, "99999999"},
      {-9999999, 8, "-9999999"},
      {123456789, 8, "%123456789"},
      {-12345678, 8, "%-12345678"},
      {1234567, 6, "%1234567"},
      // Halves go to the even neighbour, as the card is sent them.
      {0.5, 8, "       0"},
      {1.5, 8, "       2"},
      {2.5, 8, "       2"},
      {-2.5, 8, "      -2"},
      {2.6, 8, "       3"},
      {-0.4, 8, "       0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureNumber(c.value, c.width), c.shown) << c.value;
  }
}

// Row sets white on blue, draws the status box and returns the first 43 columns: the box, its
// two-column shadow and the blue that follows.
class StatusBox : public ::testing::Test {
 protected:
  std::string Row(int row) {
    t.console.Color(kWhite, kBlue);
    DrawAxisStatus(t.st);
    return t.console.RowText(row).substr(0, 43);
  }
  TestStation t;
};

// Axis B's Direction of 0 shows "-" before its count, even when the count is zero.
TEST_F(StatusBox, NegativePositionAndMinusCountOfZero) {
  t.st.TerminalPosition = {-400, 0};
  t.st.AxisB.Direction = 0;
  t.st.AxisB.IndexCount = 0;
  EXPECT_EQ(Row(9), "\xb3 POS:        -400 \xb3 POS:           0 \xb3    ");
  EXPECT_EQ(Row(8), "\xb3 NUMBER: +    400 \xb3 NUMBER: -      0 \xb3    ");
}

// Floats above 2^26 are spaced 8 apart; 123456784 is a multiple of 8, so it is stored exactly.
// Nine digits plus the '%' make the value two characters wider than its 8 columns. That moves the
// right line from column 39 to 41 and the shadow to columns 42 and 43.
TEST_F(StatusBox, NineDigitPositionPushesTheRowRight) {
  t.st.TerminalPosition = {123456784, 0};  // a whole float
  EXPECT_EQ(Row(9), "\xb3 POS:    %123456784 \xb3 POS:           0 \xb3  ");
  // The shadow moved along with the rest of the row.
  EXPECT_EQ(t.console.At(9, 42).bg, kBlack);
  EXPECT_EQ(t.console.At(9, 43).bg, kBlack);
  EXPECT_EQ(t.console.At(9, 41).ch, static_cast<uint8_t>(179));
  EXPECT_EQ(t.console.At(8, 42).bg, kBlue) << "other rows stay in place";
}

// The heading text is the same in every case; only its colour follows Enabled, across columns 2 to
// 19 for A and 21 to 38 for B.
TEST_F(StatusBox, HeadingsAreRedForEnabledAxes) {
  const struct {
    float a, b;
    int fg_a, fg_b;
  } cases[] = {
      {1, 0, kRed, kBlack}, {0, 1, kBlack, kRed}, {1, 1, kRed, kRed}, {0, 0, kBlack, kBlack}};
  for (const auto& c : cases) {
    t.st.AxisA.Enabled = c.a;
    t.st.AxisB.Enabled = c.b;
    EXPECT_EQ(Row(3), "\xb3 AXIS A           \xb3 AXIS B           \xb3    ");
    for (int col = 2; col <= 19; ++col) EXPECT_EQ(t.console.At(3, col).fg, c.fg_a) << col;
    for (int col = 21; col <= 38; ++col) EXPECT_EQ(t.console.At(3, col).fg, c.fg_b) << col;
  }
}

// DrawAxisStatus clears the whole screen in the colours set just before it, so text left at row 20
// is gone and its cells take white on blue.
TEST_F(StatusBox, ClearsTheScreenInTheColoursInForce) {
  t.console.Locate(20, 60);
  t.console.Print("left over");
  Row(1);
  EXPECT_EQ(t.console.RowText(20), std::string(80, ' '));
  EXPECT_EQ(t.console.At(20, 60).bg, kBlue);
  EXPECT_EQ(t.console.At(20, 60).fg, kWhite);
}

}  // namespace
}  // namespace tqr
