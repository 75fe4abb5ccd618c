// The ten-line list and the movements of the current line.
#include "station/list_view.h"

#include <gtest/gtest.h>

#include "support/test_station.h"

namespace tqr {
namespace {

using testing::TestStation;

// The fixture fills the program table, places the current line and reads back what the console
// shows.
class ListView : public ::testing::Test {
 protected:
  void Program(int lines) {
    for (int n = 1; n <= lines; ++n) {
      t.st.ProgramTable[n].Mnemonic = "GO";
      t.st.ProgramTable[n].Comment = "line " + std::to_string(n);
    }
  }
  // The line number shown in list position 1 to 10.
  int Shown(int position) { return std::stoi(t.console.RowText(2 + position).substr(1, 5)); }
  // Returns the number of the list line whose column 3 is red, or -1 when no list row is red.
  int RedLine() {
    for (int position = 1; position <= 10; ++position)
      if (t.console.At(2 + position, 3).fg == kRed) return Shown(position);
    return -1;
  }
  // WindowRow is the list position, 1 to 10, the drawing aims the current line at.
  void Place(float line, float window_row) {
    t.st.CurrentLine = line;
    t.st.WindowRow = window_row;
  }
  TestStation t;
};

// List positions 1 to 10 fill console rows 3 to 12; row 16 holds the current line and row 17 the
// mode.
TEST_F(ListView, EmptyProgramShowsLines1To10WithLine1Red) {
  DrawProgramList(t.st);
  for (int position = 1; position <= 10; ++position) EXPECT_EQ(Shown(position), position);
  EXPECT_EQ(RedLine(), 1);
  EXPECT_EQ(t.console.RowText(16).substr(0, 9), "LINE:  1 ");
  EXPECT_EQ(t.console.RowText(17).substr(0, 9), "MAIN MODE");
}

TEST_F(ListView, FieldsStandAtTheirColumnsAndLaterFieldsCoverLongerOnes) {
  // Param1 spans index 10 to 24, and Param2 is written at index 22 over Param1's '3', so the row
  // still reads 345 there.
  t.st.ProgramTable[1] = {"LOOP", "123456789012345", "3", "first loop", " 0"};
  DrawProgramList(t.st);
  const std::string row = t.console.RowText(3);
  EXPECT_EQ(row.substr(5, 4), "LOOP");
  EXPECT_EQ(row.substr(10, 12), "123456789012");
  EXPECT_EQ(row.substr(22, 3), "345") << "Param2 at column 23 covers one character of Param1";
  EXPECT_EQ(row.substr(25, 10), "first loop");
  EXPECT_EQ(row.find(" 0 "), std::string::npos) << "BoardOffset is not shown";
  // The mnemonic is red on the current line, and column 50 keeps its character 179.
  EXPECT_EQ(t.console.At(3, 6).fg, kRed);
  EXPECT_EQ(t.console.At(3, 50).ch, 179);
}

TEST_F(ListView, OverlongFieldsStayOnTheirRow) {
  // A 200-character comment is cut before column 50.
  t.st.ProgramTable[1] = {"GO", "", "", std::string(200, 'c'), ""};
  DrawProgramList(t.st);
  EXPECT_EQ(t.console.At(3, 50).ch, 179);
  EXPECT_EQ(t.console.RowText(4).substr(1, 3), " 2 ");
  EXPECT_EQ(t.console.RowText(1), std::string(80, ' ')) << "nothing scrolled";
}

TEST_F(ListView, LineNumberAfterALongerOneLeavesNoDigitsBehind) {
  Program(120);
  Place(110, 10);
  DrawProgramList(t.st);
  Place(5, 5);
  DrawProgramList(t.st);
  EXPECT_EQ(t.console.RowText(16).substr(0, 14), "LINE:  5      ");
}

TEST_F(ListView, AnyCurrentLineAJumpCouldLeaveIsShownSafely) {
  Program(3);
  for (const float line : {1e10f, 3e38f, 1001.0f}) {
    SCOPED_TRACE(line);
    Place(line, 10);
    DrawProgramList(t.st);
    EXPECT_EQ(t.console.RowText(16).substr(0, 6), "LINE: ");
    EXPECT_EQ(t.console.At(12, 50).ch, 179);
  }
  t.st.ProgramTable[1000].Mnemonic = "GO";
  Place(1005, 10);
  DrawProgramList(t.st);
  EXPECT_EQ(Shown(1), 996);
  EXPECT_EQ(RedLine(), 1005);
  EXPECT_EQ(t.console.RowText(7).substr(5, 2), "GO");
  EXPECT_EQ(t.console.RowText(8).substr(5, 2), "1 ") << "lines past the table are shown empty";
}

// first_shown is left unchecked when redraws is false.
struct Move {
  const char* what;
  int lines;
  float line, window_row;
  void (*move)(Station&);
  float line_after, window_row_after;
  int first_shown;  // list position 1 after the move
  bool redraws;
};

TEST_F(ListView, Movements) {
  // The first line shown is line_after - window_row_after + 1, but never below 1. For "up" that is
  // 11 - 4 + 1 = 8. For "page down past the end" it is 5 - 10 + 1 = -4, so the list starts at 1.
  const Move moves[] = {
      {"up on an empty program", 0, 1, 1, CursorUp, 1, 1, 0, false},
      {"down on an empty program", 0, 1, 1, CursorDown, 1, 1, 0, false},
      {"up on line 1 realigns the list", 5, 1, 4, CursorUp, 1, 1, 1, true},
      {"up", 25, 12, 5, CursorUp, 11, 4, 8, true},
      {"up at the top row of the list", 25, 12, 1, CursorUp, 11, 1, 11, true},
      {"down on the last line", 5, 5, 5, CursorDown, 5, 5, 0, false},
      {"down", 25, 3, 3, CursorDown, 4, 4, 1, true},
      {"down at the bottom row of the list", 25, 15, 10, CursorDown, 16, 10, 7, true},
      {"down from beyond the end", 25, 30, 2, CursorDown, 25, 10, 16, true},
      {"down from beyond the end of a short program", 5, 9, 3, CursorDown, 5, 10, 1, true},
      {"page up near the top", 25, 8, 8, PageUp, 1, 1, 1, true},
      {"page up", 25, 20, 10, PageUp, 10, 10, 1, true},
      {"page up keeps the list row", 25, 20, 4, PageUp, 10, 4, 7, true},
      {"page down past the end", 5, 1, 1, PageDown, 5, 10, 1, true},
      {"page down in a long program", 25, 3, 3, PageDown, 13, 3, 11, true},
      {"page down to the end", 25, 20, 10, PageDown, 25, 10, 16, true},
      {"page down on an empty program", 0, 1, 1, PageDown, 1, 10, 1, true},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    t.st.ProgramTable = ProgramTable{};
    Program(m.lines);
    Place(m.line, m.window_row);
    // Clearing the console first means a movement that draws nothing leaves row 3 blank.
    t.console.Cls();
    m.move(t.st);
    EXPECT_EQ(t.st.CurrentLine, m.line_after);
    EXPECT_EQ(t.st.WindowRow, m.window_row_after);
    if (!m.redraws) {
      EXPECT_EQ(t.console.RowText(3), std::string(80, ' ')) << "the list must not be redrawn";
      continue;
    }
    EXPECT_EQ(Shown(1), m.first_shown);
    EXPECT_EQ(RedLine(), static_cast<int>(m.line_after));
  }
}

TEST_F(ListView, PageUpTwiceFromLine20) {
  Program(25);
  Place(20, 10);
  PageUp(t.st);
  EXPECT_EQ(Shown(1), 1);
  EXPECT_EQ(Shown(10), 10);
  EXPECT_EQ(RedLine(), 10);
  PageUp(t.st);
  EXPECT_EQ(t.st.CurrentLine, 1);
  EXPECT_EQ(t.st.WindowRow, 1);
  EXPECT_EQ(RedLine(), 1);
}

TEST_F(ListView, PageDownOnFiveLinesShowsLine5InTheFifthRow) {
  Program(5);
  Place(1, 1);
  PageDown(t.st);
  EXPECT_EQ(t.st.WindowRow, 10);
  EXPECT_EQ(Shown(1), 1);
  EXPECT_EQ(Shown(5), 5);
  EXPECT_EQ(t.console.At(7, 3).fg, kRed);
}

}  // namespace
}  // namespace tqr
