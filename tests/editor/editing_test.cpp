// Insert and add mode, deleting lines and the full table.
#include "editor/editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_support.h"

namespace tqr {
namespace {

using testing::Editor;
using testing::Inside;
using testing::MainKeysShown;
using testing::Numbered;
using testing::Utf8Row;
using testing::Utf8Screen;

// The line number shown in list position `position` (1 to 10).
int ListedLine(const Editor& e, int position) {
  // Rows 3 to 12 hold list positions 1 to 10, and the line number sits in columns 2 to 5. A blank
  // number field makes std::stoi throw, which fails the test.
  return std::stoi(e.t.console.RowText(2 + position).substr(1, 4));
}

// Whether line `n` is drawn as the current line, in red, at list position `position`.
bool CurrentAt(const Editor& e, int n, int position) {
  // The current line is told apart by the foreground colour at column 3 of its row.
  return ListedLine(e, position) == n && e.t.console.At(2 + position, 3).fg == kRed;
}

// All rows' colour text is joined so that two screens can be compared in one check.
std::string Colours(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) text += screen.RowColours(row);
  return text;
}

TEST(InsertMode, AtLineThreeOfFiveWithGoThenEscape) {
  {
    Editor e(5, 3, 3);
    ASSERT_TRUE(e.Insert());
    EXPECT_EQ(e.Line(3), ProgramLine{});
    for (int n = 3; n <= 5; ++n) EXPECT_EQ(e.Line(n + 1), Numbered(n));
    EXPECT_TRUE(CurrentAt(e, 3, 3)) << "the blank line is current, in red";
    EXPECT_EQ(e.t.console.At(6, 3).fg, kBrightWhite);
    EXPECT_EQ(e.t.st.ModeLabel, "INSERT MODE     ");
    // Row 17 holds the mode label.
    EXPECT_EQ(Utf8Row(e.t.console, 17).substr(0, 17), "INSERT MODE      ");
    EXPECT_EQ(e.t.console.At(17, 1).fg, kBrightWhite);
  }
  {
    Editor e(5, 3, 3);
    ASSERT_TRUE(e.Script("G", {""}).Insert());
    EXPECT_EQ(e.Line(3), (ProgramLine{"GO", "", "", "", ""}));
    EXPECT_EQ(e.Line(4), ProgramLine{}) << "the next blank line opens behind the new one";
    for (int n = 3; n <= 5; ++n) EXPECT_EQ(e.Line(n + 2), Numbered(n));
    EXPECT_EQ(e.t.st.CurrentLine, 4);
    EXPECT_EQ(e.t.st.WindowRow, 4);
    EXPECT_TRUE(CurrentAt(e, 4, 4));
  }
  {
    Editor e(5, 3, 3);
    ASSERT_FALSE(e.Script("G", {""}).Script(key::kEscape).Insert());
    EXPECT_EQ(e.next, Next::Stay);
    EXPECT_EQ(e.Count(), 6);
    const ProgramLine expected[] = {Numbered(1), Numbered(2), {"GO", "", "", "", ""}, Numbered(3),
                                    Numbered(4), Numbered(5), ProgramLine{}};
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(e.Line(n), expected[n - 1]) << "line " << n;
    // The line after the entered GO stays current.
    EXPECT_EQ(e.t.st.CurrentLine, 4);
    EXPECT_TRUE(MainKeysShown(e.t.console));
    // Columns 13 to 21 of row 1 show the screen header again, which proves a full redraw.
    EXPECT_EQ(Utf8Row(e.t.console, 1).substr(12, 9), "BRENTLOWE") << "the screen is redrawn";
  }
}

TEST(InsertMode, LeavingAtOnceChangesNothing) {
  // Leaving by Escape or Enter before any command must remove the opened blank line again.
  for (const std::string& leave : {key::kEscape, key::kEnter}) {
    SCOPED_TRACE(leave == key::kEscape ? "Esc" : "Enter");
    Editor e(5, 3, 3);
    const ProgramTable original = e.t.st.ProgramTable;
    std::vector<std::string> before;
    // The screen is captured row by row before the run. Afterwards, every row except the
    // mode-label row 17 must match it.
    for (int row = 1; row <= Screen::kRows; ++row) before.push_back(Utf8Row(e.t.console, row));
    ASSERT_FALSE(e.Script(leave).Insert());
    EXPECT_EQ(e.next, Next::Stay);
    EXPECT_EQ(e.t.st.ProgramTable.rows, original.rows);
    EXPECT_EQ(e.t.st.CurrentLine, 3);
    EXPECT_EQ(e.t.st.WindowRow, 3);
    for (int row = 1; row <= Screen::kRows; ++row) {
      if (row != 17) {
        EXPECT_EQ(Utf8Row(e.t.console, row), before[row - 1]) << "row " << row;
      }
    }
  }
}

// A current line left past the end (a run can stop there) still inserts right
// behind the program: a line beyond a gap would not belong to the program.
TEST(InsertMode, CurrentLineOutsideTheProgramInsertsAtItsEdge) {
  struct Case {
    int lines, current;
    int go_at;
  };
  // Each case is {program lines, current line, line where GO lands}. Current 9 or 6 past five
  // lines inserts at 6. Current 4 in an empty program inserts at 1, and current 0 also inserts at
  // 1.
  const Case cases[] = {{5, 9, 6}, {5, 6, 6}, {0, 4, 1}, {5, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("current line " + std::to_string(c.current));
    // Window row 5 is kept fixed so that only the current line varies.
    Editor e(c.lines, c.current, 5);
    ASSERT_FALSE(e.Script("G", {""}).Script(key::kEscape).Insert());
    // Exactly one line is added, so no gap row is left between the program and the GO.
    EXPECT_EQ(e.Count(), c.lines + 1);
    EXPECT_EQ(e.Line(c.go_at).Mnemonic, "GO");
  }
}

// Each case runs three stages on fresh editors. The first has no keys, the second has `entries` GO
// lines, and the third has the same GO lines followed by Escape.
TEST(AddMode, AppendsBehindTheLastLine) {
  struct Case {
    const char* what;
    int lines;
    int entries;   // GO lines entered before Esc
    int position;  // list position of the new line
    int current_after;
  };
  // `position` is the list slot of the blank line opened behind the program. With 30 lines the
  // list is full and the line sits in slot 10; 4 lines put it in slot 5.
  const Case cases[] = {
      {"empty program, nothing entered", 0, 0, 1, 1}, {"empty program, one line", 0, 1, 1, 1},
      {"30 lines, nothing entered", 30, 0, 10, 30},   {"30 lines, one line", 30, 1, 10, 31},
      {"30 lines, two lines", 30, 2, 10, 32},         {"4 lines, one line", 4, 1, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      Editor e(c.lines, 2, 2);
      ASSERT_TRUE(e.Add());
      EXPECT_EQ(e.t.st.CurrentLine, c.lines + 1);
      EXPECT_TRUE(CurrentAt(e, c.lines + 1, c.position));
      EXPECT_EQ(e.t.st.ModeLabel, "ADD MODE     ");
      EXPECT_EQ(Utf8Row(e.t.console, 17).substr(0, 16), "ADD MODE        ");
      EXPECT_EQ(e.t.console.At(17, 1).fg, kBrightWhite);
      // Column 15 of the label row is drawn light cyan.
      EXPECT_EQ(e.t.console.At(17, 15).fg, kLightCyan);
    }
    Editor e(c.lines, 2, 2);
    // Each Script queues "G" and a comment answer "added i", each followed by Enter.
    for (int i = 0; i < c.entries; ++i) e.Script("G", {"added " + std::to_string(i)});
    ASSERT_TRUE(e.Add());
    const int end = c.lines + c.entries;
    EXPECT_EQ(e.t.st.CurrentLine, end + 1);
    // The slot moves down one per entry but stops at 10. For example, 4 lines and 1 entry give
    // slot 6, and 30 lines with 2 entries stay at slot 10.
    EXPECT_TRUE(CurrentAt(e, end + 1, std::min(c.position + c.entries, 10)));

    Editor left(c.lines, 2, 2);
    for (int i = 0; i < c.entries; ++i) left.Script("G", {"added " + std::to_string(i)});
    // Escape drops the blank line waiting for a command, so only the entered lines remain.
    ASSERT_FALSE(left.Script(key::kEscape).Add());
    EXPECT_EQ(left.next, Next::Stay);
    EXPECT_EQ(left.Count(), end);
    for (int n = 1; n <= c.lines; ++n) EXPECT_EQ(left.Line(n), Numbered(n));
    for (int i = 0; i < c.entries; ++i)
      EXPECT_EQ(left.Line(c.lines + 1 + i),
                (ProgramLine{"GO", "", "", "added " + std::to_string(i), ""}));
    // current_after is the last entered line, or the last program line when nothing was entered.
    // It is 1 for an empty program, and 30 lines with two entries give 32.
    EXPECT_EQ(left.t.st.CurrentLine, c.current_after);
    EXPECT_TRUE(MainKeysShown(left.t.console));
  }
}

TEST(EditingModes, OtherKeysAreIgnoredWhileWaitingForACommand) {
  // None of these keys is a command of either mode: they are letters and digits, function keys and
  // the movement and deletion keys.
  const std::vector<std::string> ignored = {"C",
                                            "E",
                                            "K",
                                            "c",
                                            "e",
                                            "k",
                                            "0",
                                            "1",
                                            "2",
                                            "8",
                                            "9",
                                            " ",
                                            ".",
                                            "R",
                                            "Y",
                                            key::F(1),
                                            key::F(2),
                                            key::F(3),
                                            key::F(10),
                                            key::kUp,
                                            key::kDown,
                                            key::kLeft,
                                            key::kRight,
                                            key::kPageUp,
                                            key::kPageDown,
                                            key::kDelete,
                                            key::kBackspace};
  struct Mode {
    const char* name;
    // A pointer to Editor::Insert or Editor::Add lets both modes run through the same checks.
    bool (Editor::*run)();
    int go_at;
  };
  for (const Mode& mode : {Mode{"insert", &Editor::Insert, 3}, Mode{"add", &Editor::Add, 6}}) {
    SCOPED_TRACE(mode.name);
    Editor waiting(5, 3, 3);
    // This editor gets no keys, so it shows each mode's screen and table as it waits for a
    // command.
    ASSERT_TRUE((waiting.*mode.run)());

    Editor e(5, 3, 3);
    for (const std::string& k : ignored) e.Script(k);
    ASSERT_TRUE((e.*mode.run)());
    // After the ignored keys, the screen text and colours must match the waiting editor exactly.
    EXPECT_EQ(Utf8Screen(e.t.console), Utf8Screen(waiting.t.console));
    EXPECT_EQ(Colours(e.t.console), Colours(waiting.t.console));
    EXPECT_EQ(e.t.st.ProgramTable.rows, waiting.t.st.ProgramTable.rows);
    EXPECT_EQ(e.t.st.CurrentLine, waiting.t.st.CurrentLine);
    EXPECT_EQ(e.t.st.WindowRow, waiting.t.st.WindowRow);

    // The mode still takes a command and Esc after them.
    Editor after(5, 3, 3);
    for (const std::string& k : ignored) after.Script(k);
    after.Script("G", {""}).Script(key::kEscape);
    ASSERT_FALSE((after.*mode.run)());
    EXPECT_EQ(after.Count(), 6);
    EXPECT_EQ(after.Line(mode.go_at).Mnemonic, "GO");
  }
}

TEST(DeleteLine, RemovesTheCurrentLineAndRedraws) {
  struct Case {
    const char* what;
    int lines;
    // The current line is a float, as CurrentLine is, so cases such as 1e10f reach DeleteLine.
    float current;
    bool removes;
  };
  const Case cases[] = {
      {"last line", 5, 5, true},
      {"first line of 150", 150, 1, true},
      {"middle line", 5, 3, true},
      {"line behind the end", 5, 6, false},
      {"further past the end", 5, 9, false},
      {"empty program", 0, 1, false},
      {"line 1000 of a full table", 1000, 1000, true},
      {"beyond the table", 1000, 1001, false},
      {"before line 1", 5, 0, false},
      {"far beyond any line", 1000, 1e10f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The current line set here is replaced straight away by the case's value.
    Editor e(c.lines, 1, 4);
    e.t.st.CurrentLine = c.current;
    // The screen is cleared first, so the redraw checks below pass only if DeleteLine draws the
    // screen itself.
    e.t.console.Color(kWhite, kBlack);
    e.t.console.Cls();
    DeleteLine(e.t.st);
    const int count = c.removes ? c.lines - 1 : c.lines;
    EXPECT_EQ(e.Count(), count);
    for (int n = 1; n <= count; ++n) {
      // From the deleted position onward, each line holds its former successor. For example,
      // deleting 3 of 5 leaves 1, 2, 4, 5.
      const int was = c.removes && n >= c.current ? n + 1 : n;
      ASSERT_EQ(e.Line(n), Numbered(was)) << "line " << n;
    }
    // Every row after the new end up to kMaxProgramLines must be blank, so the vacated last row is
    // cleared.
    for (int n = count + 1; n <= kMaxProgramLines; ++n) ASSERT_EQ(e.Line(n), ProgramLine{}) << n;
    EXPECT_EQ(e.t.st.CurrentLine, c.current);
    EXPECT_EQ(e.t.st.WindowRow, 4);
    EXPECT_EQ(Utf8Row(e.t.console, 1).substr(12, 9), "BRENTLOWE") << "the screen is redrawn";
    EXPECT_TRUE(MainKeysShown(e.t.console));
  }
}

TEST(DeleteLine, ListShowsTheLinesMovedUp) {
  Editor e(150, 1, 1);
  DeleteLine(e.t.st);
  EXPECT_EQ(ListedLine(e, 1), 1);
  EXPECT_EQ(ListedLine(e, 10), 10);
  // The comment starts at a fixed column: "NUM  2" is padded by 14 blanks and "NUM  11" by 13, so
  // both reach 26 and 27 characters respectively.
  EXPECT_EQ(e.t.console.RowText(3).substr(5, 26), "NUM  2" + std::string(14, ' ') + "line 2");
  EXPECT_EQ(e.t.console.RowText(12).substr(5, 27), "NUM  11" + std::string(13, ' ') + "line 11");
}

// With 1000 lines there is no room for another: the mode says so, waits for a key,
// and leaves the program as it was. Add mode says so when asked for line 1001.
TEST(FullTable, InsertingAndAddingAreRefused) {
  struct Case {
    const char* what;
    bool insert;
    int lines, current;
    std::vector<std::string> keys;  // before the refusal
    int go_at;                      // 0: nothing entered
    int current_after;
  };
  const Case cases[] = {
      {"insert into 1000 lines", true, 1000, 500, {}, 0, 500},
      {"add to 1000 lines", false, 1000, 3, {}, 0, 3},
      {"insert filling line 1000", true, 999, 500, {"G", "\r"}, 500, 501},
      {"insert filling line 1000 at the end", true, 999, 1000, {"G", "\r"}, 1000, 1000},
      {"add filling line 1000, then asking for more", false, 999, 3, {"G", "\r", "G"}, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs either insert mode or add mode.
    auto run = [&](Editor& e) { return c.insert ? e.Insert() : e.Add(); };
    auto script = [&](Editor& e) {
      for (const std::string& k : c.keys) e.Script(k);
    };
    ProgramTable expected;
    testing::FillProgram(expected, c.lines);
    if (c.go_at != 0) {
      // The expected table is built by moving rows go_at to 999 down one and placing GO at go_at,
      // which is what an insert into 999 lines gives.
      for (int n = kMaxProgramLines; n > c.go_at; --n) expected[n] = expected[n - 1];
      expected[c.go_at] = ProgramLine{"GO", "", "", "", ""};
    }

    Editor e(c.lines, c.current, 5);
    script(e);
    // The keys run out while the full-table message waits, so the run reports true.
    ASSERT_TRUE(run(e));
    EXPECT_EQ(Inside(e.t.console, 20), "PROGRAM FULL - 1000 LINES");
    EXPECT_EQ(Inside(e.t.console, 21), "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(e.t.console.At(20, 3).fg, kBlue);
    EXPECT_EQ(e.t.st.ProgramTable.rows, expected.rows);

    Editor done(c.lines, c.current, 5);
    script(done);
    // This "G" only dismisses the message. If it were taken as a command, a dialog would open and
    // the table would change.
    done.Script("G");  // ends the message; it must not open a dialog
    ASSERT_FALSE(run(done));
    EXPECT_EQ(done.next, Next::Stay);
    EXPECT_EQ(done.t.st.ProgramTable.rows, expected.rows);
    // Every case ends with exactly 1000 lines.
    EXPECT_EQ(done.Count(), kMaxProgramLines);
    EXPECT_EQ(done.t.st.CurrentLine, c.current_after);
    EXPECT_TRUE(MainKeysShown(done.t.console)) << "the screen is redrawn";
  }
}

}  // namespace
}  // namespace tqr
