// The preview's picture drawn from a timeline made by hand: the golden screen, the
// colours that matter, and a check list longer than the screen holds.
#include "execution/preview_screen.h"

#include <gtest/gtest.h>

#include "support/screen_checks.h"
#include "support/test_station.h"

namespace tqr {
namespace {

// Axis A out to 800 and back, axis B not fitted, outputs 1 and 6 switching, and more
// findings than fit the screen.
PreviewResult HandMade() {
  PreviewResult r;
  r.card = {FittedAxes::kA, 0};
  r.axes[0] = {{0, 0}, {1, 0}, {3, 800}, {4, 800}, {5, 0}};
  r.outputs = {{2, 0x20}, {4, 0x01}, {6, 0}};
  r.moves = {{1, 1, 3}, {4, 1, 7}};
  r.move_count = {2, 0};
  r.run_time = 6.5;
  r.span = 7;
  r.end = PreviewEnd::kQuit;
  for (int line = 1; line <= 10; ++line) r.checks.push_back({line, "NO COMMAND x"});
  return r;
}

TEST(PreviewPicture, MatchesGoldenText) {
  testing::TestStation t;
  DrawPreview(t.console, HandMade());
  EXPECT_EQ(testing::Utf8Screen(t.console), testing::Golden("execution", "preview.txt"));
}

TEST(PreviewPicture, StationColoursAndLanes) {
  testing::TestStation t;
  DrawPreview(t.console, HandMade());
  const Screen& s = t.console;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) ASSERT_EQ(s.At(row, col).bg, kBlue);
  }
  // Output 1 is on from 2 s to 4 s: columns 20 to 39 of the 70 in 7 s.
  EXPECT_EQ(s.At(12, 11 + 19).ch, 196);
  EXPECT_EQ(s.At(12, 11 + 20).ch, 219);
  EXPECT_EQ(s.At(12, 11 + 20).fg, kBrightWhite);
  EXPECT_EQ(s.At(12, 11 + 39).ch, 219);
  EXPECT_EQ(s.At(12, 11 + 40).ch, 196);
  // The highest position at the top row of the plot, the start at the bottom.
  EXPECT_EQ(s.At(2, 11 + 35).ch, 223);
  EXPECT_EQ(s.At(5, 11).ch, 220);
}

TEST(PreviewPicture, PulseShorterThanAColumnStillShows) {
  testing::TestStation t;
  PreviewResult r = HandMade();
  r.outputs.push_back({6.45, 0x10});  // output 2 for 10 ms, a column is 100 ms
  r.outputs.push_back({6.46, 0});
  DrawPreview(t.console, r);
  EXPECT_EQ(t.console.At(13, 11 + 64).ch, 219);
  EXPECT_EQ(t.console.At(13, 11 + 63).ch, 196);
  EXPECT_EQ(t.console.At(13, 11 + 65).ch, 196);
}

TEST(PreviewPicture, CleanProgramSaysSo) {
  testing::TestStation t;
  PreviewResult r = HandMade();
  r.checks.clear();
  DrawPreview(t.console, r);
  EXPECT_EQ(t.console.RowText(21).substr(0, kNoProblems.size()), kNoProblems);
}

}  // namespace
}  // namespace tqr
