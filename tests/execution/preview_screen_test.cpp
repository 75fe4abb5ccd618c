// The preview's picture drawn from a timeline made by hand: the golden screen, the
// colours that matter, and a check list longer than the screen holds.
#include "execution/preview_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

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

// Findings fill the picture's rows first, then pages of their own; exactly as many as
// fit need no further page.
TEST(PreviewPicture, FindingsPastThePicturePageOn) {
  struct PageCase {
    int findings;
    int pages;
    const char* key_row;  // row 25 of the picture
  };
  const PageCase cases[] = {
      {0, 1, "PRESS ANY KEY"},
      {8, 1, "PRESS ANY KEY"},
      {9, 2, "PRESS ANY KEY FOR 1 MORE CHECK"},
      {54, 2, "PRESS ANY KEY FOR 46 MORE CHECKS"},
      {55, 3, "PRESS ANY KEY FOR 47 MORE CHECKS"},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.findings);
    PreviewResult r = HandMade();
    r.checks.clear();
    for (int line = 1; line <= c.findings; ++line) r.checks.push_back({line, "NO COMMAND x"});
    EXPECT_EQ(PreviewPages(r), c.pages);
    testing::TestStation t;
    DrawPreview(t.console, r, 1);
    EXPECT_EQ(t.console.RowText(25),
              std::string(c.key_row) + std::string(80 - strlen(c.key_row), ' '));
    for (int i = 0; i < std::min(c.findings, 8); ++i) {
      const std::string entry = "BOTH: LINE " + std::to_string(i + 1) + ": NO COMMAND x";
      EXPECT_EQ(t.console.RowText(21 + i / 2).substr(i % 2 * 40, entry.size()), entry);
    }
    // Every finding past the picture is on exactly one later page, in order.
    std::vector<std::string> listed;
    for (int page = 2; page <= c.pages; ++page) {
      DrawPreview(t.console, r, page);
      EXPECT_EQ(t.console.RowText(1).substr(0, 25), "PROGRAM PREVIEW - CHECKS ");
      for (int i = 0; i < 46; ++i) {
        const std::string cell = t.console.RowText(2 + i / 2).substr(i % 2 * 40, 40);
        if (cell.find_first_not_of(' ') != std::string::npos) listed.push_back(cell);
      }
      EXPECT_EQ(t.console.RowText(25).substr(0, 14),
                page == c.pages ? "PRESS ANY KEY " : "PRESS ANY KEY ");
    }
    ASSERT_EQ(listed.size(), static_cast<size_t>(std::max(0, c.findings - 8)));
    for (size_t i = 0; i < listed.size(); ++i) {
      const std::string entry = "BOTH: LINE " + std::to_string(9 + i) + ": NO COMMAND x";
      EXPECT_EQ(listed[i], entry + std::string(40 - entry.size(), ' '));
    }
  }
  PreviewResult r = HandMade();  // ten findings
  testing::TestStation t;
  DrawPreview(t.console, r, 2);
  EXPECT_EQ(t.console.RowText(1).substr(0, 38), "PROGRAM PREVIEW - CHECKS 9 TO 10 OF 10");
  EXPECT_EQ(t.console.RowText(25).substr(0, 14), "PRESS ANY KEY ");
}

// A finding longer than half a row puts every finding on a row of its own, whole: a
// limit cut to "PAST LIMIT 50" would name the wrong one.
TEST(PreviewPicture, LongFindingsTakeAWholeRowUncut) {
  PreviewResult r = HandMade();
  r.checks.clear();
  for (int line = 1; line <= 5; ++line)
    r.checks.push_back({line, "AXIS A: " + std::to_string(1000 + line) + " PAST LIMIT 500"});
  r.checks.push_back({6, "NO COMMAND x"});
  EXPECT_EQ(PreviewPages(r), 2);
  testing::TestStation t;
  DrawPreview(t.console, r, 1);
  for (int i = 0; i < 4; ++i) {
    const std::string entry = "BOTH: LINE " + std::to_string(i + 1) +
                              ": AXIS A: " + std::to_string(1001 + i) + " PAST LIMIT 500";
    EXPECT_EQ(t.console.RowText(21 + i), entry + std::string(80 - entry.size(), ' '));
  }
  EXPECT_EQ(t.console.RowText(25).substr(0, 32), "PRESS ANY KEY FOR 2 MORE CHECKS ");
  DrawPreview(t.console, r, 2);
  EXPECT_EQ(t.console.RowText(1).substr(0, 36), "PROGRAM PREVIEW - CHECKS 5 TO 6 OF 6");
  EXPECT_EQ(t.console.RowText(2).substr(0, 42), "BOTH: LINE 5: AXIS A: 1005 PAST LIMIT 500 ");
  EXPECT_EQ(t.console.RowText(3).substr(0, 27), "BOTH: LINE 6: NO COMMAND x ");
}

// The summary keeps every end position within its 80 columns, the fullest form that
// fits first.
TEST(PreviewPicture, TheSummaryFitsItsRowWithBothEndPositions) {
  struct SummaryCase {
    PreviewEnd end;
    int end_line;
    double run_time;
    std::array<int, 2> moves;
    std::array<long, 2> positions;
    const char* summary;
  };
  const SummaryCase cases[] = {
      {PreviewEnd::kEnd,
       0,
       1.5,
       {1, 0},
       {800, 0},
       "END OF PROGRAM - RUN 1.500 S  A 1 MOVES TO 800  B 0 MOVES TO 0"},
      {PreviewEnd::kNoTime,
       0,
       0.123,
       {1, 0},
       {800, 0},
       "STILL RUNNING AFTER 100000 PASSES, 0.123 S  A 1 MOVES TO 800  B 0 MOVES TO 0"},
      {PreviewEnd::kUntilHolds,
       1000,
       600,
       {123456, 2},
       {-14666400, 400},
       "HELD AT LINE 1000: UNTL NEVER MATCHES  A TO -14666400  B TO 400"},
      {PreviewEnd::kUntilHolds,
       1000,
       600,
       {123456, 123456},
       {-14666400, -14666400},
       "HELD AT LINE 1000: UNTL NEVER MATCHES  A TO -14666400  B TO -14666400"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.summary);
    PreviewResult r;
    r.card = {FittedAxes::kBoth, 0};
    r.end = c.end;
    r.end_line = c.end_line;
    r.run_time = c.run_time;
    r.move_count = c.moves;
    r.end_position = c.positions;
    EXPECT_EQ(PreviewSummary(r), c.summary);
    testing::TestStation t;
    DrawPreview(t.console, r);
    EXPECT_EQ(t.console.RowText(19).substr(0, strlen(c.summary)), c.summary);
  }
  // Past every shorter form, the end text gives way to the positions.
  PreviewResult r;
  r.card = {FittedAxes::kBoth, 0};
  r.end = PreviewEnd::kUntilHolds;
  r.end_line = 1000;
  r.end_position = {-900000000000000000L, -900000000000000000L};
  EXPECT_EQ(PreviewSummary(r),
            "HELD AT LINE 1000: UNTL NEVE  A TO -900000000000000000  B TO -900000000000000000");
}

}  // namespace
}  // namespace tqr
