// The screen grid and the console's line and number entry.
#include <gtest/gtest.h>

#include "console/scripted_console.h"

namespace tqr {
namespace {

// Non-negative values carry a leading blank where a minus sign would stand; 8388608 still prints
// in full, but 1e7 switches to exponent form.
TEST(NumberText, PrintsLikeTheStation) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {1, " 1"},
      {-1, "-1"},
      {400, " 400"},
      {1.5, " 1.5"},
      {-0.25, "-0.25"},
      {8388608, " 8388608"},
      {65535, " 65535"},
      {0.1, " 0.1"},
      {1e7, " 1E+07"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(ScreenGrid, PrintNumberHasBlanksAroundIt) {
  Screen s;
  s.Locate(3, 5);
  s.PrintNumber(12);
  s.PrintNumber(-3);
  // Each number prints as sign-or-blank, digits, then one trailing blank. From column 5 that gives
  // " 12 " in columns 5 to 8, then "-3 " right after it.
  EXPECT_EQ(s.RowText(3).substr(0, 12), "     12 -3  ");
}

// From column 78 only "abc" fits on row 24; "de" wraps to row 25. Ending a line on row 25 then
// scrolls every row up by one, so "top" leaves row 1 and "de" lands on row 24.
TEST(ScreenGrid, PrintingPastColumn80WrapsAndEndingRow25Scrolls) {
  Screen s;
  s.Locate(1, 1);
  s.Print("top");
  s.Locate(24, 78);
  s.Print("abcde");
  EXPECT_EQ(s.RowText(24).substr(77), "abc");
  EXPECT_EQ(s.RowText(25).substr(0, 3), "de ");
  s.Locate(25, 1);
  s.Color(kRed, kBlue);
  s.EndLine();
  EXPECT_EQ(s.RowText(1).substr(0, 3), "   ") << "row 1 scrolled away";
  EXPECT_EQ(s.RowText(24).substr(0, 3), "de ");
  EXPECT_EQ(s.At(25, 1).bg, kBlue) << "the new row takes the selected colours";
  EXPECT_EQ(s.Row(), 25);
}

// Columns 71 to 80 take exactly ten characters. The wrap owed at column 80 and the following
// EndLine add up to one row down, not two.
TEST(ScreenGrid, TextEndingAtColumn80WrapsOnlyOnce) {
  Screen s;
  s.Locate(5, 71);
  s.Print("0123456789");
  s.EndLine();
  EXPECT_EQ(s.Row(), 6) << "a full row followed by the end of the line moves down one row";
}

// Every cell, checked here at the far corner 25,80, becomes a blank in the colours chosen before
// Cls.
TEST(ScreenGrid, ClsFillsWithSelectedColoursAndHomesTheCursor) {
  Screen s;
  s.Color(kBlack, kBlue);
  s.Locate(10, 10);
  s.Cls();
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Col(), 1);
  EXPECT_EQ(s.At(25, 80), (Cell{' ', kBlack, kBlue}));
}

// Background 9 is stored as 9 - 8 = 1, which this test expects to equal kBlue.
TEST(ScreenGrid, BackgroundAbove7ShowsAsValueMinus8) {
  Screen s;
  s.Color(kBrightWhite, 9);
  s.Print("x");
  EXPECT_EQ(s.At(1, 1).bg, kBlue);
}

// LineInput echoes "? " right after the printed text, so the echo follows "JUMP TO LINE", which
// starts at column 3.
TEST(LineInput, EchoesAndReturnsTheTypedText) {
  ScriptedConsole c;
  c.Locate(20, 3);
  c.Print("JUMP TO LINE");
  c.Line("12");
  EXPECT_EQ(c.LineInput(), "12");
  EXPECT_EQ(c.RowText(20).substr(0, 20), "  JUMP TO LINE? 12  ");
  EXPECT_EQ(c.Row(), 21) << "Enter ends the line";
}

TEST(LineInput, EditingKeys) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    const char* answer;
  } cases[] = {
      {"Enter alone", {key::kEnter}, ""},
      {"backspace", {"a", "b", key::kBackspace, "c", key::kEnter}, "ac"},
      {"backspace on nothing", {key::kBackspace, "x", key::kEnter}, "x"},
      {"escape clears", {"a", "b", key::kEscape, "c", key::kEnter}, "c"},
      {"double quote refused", {"a", "\"", "b", key::kEnter}, "ab"},
      {"function keys ignored", {"1", key::F(1), key::kUp, "2", key::kEnter}, "12"},
      {"blanks and commas kept", {" ", "a", ",", "b", " ", key::kEnter}, " a,b "},
  };
  // Each case gets a fresh console; all keys are queued before LineInput reads them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedConsole con;
    for (const auto& k : c.keys) con.Key(k);
    EXPECT_EQ(con.LineInput(), c.answer);
  }
}

// The backspace blanks the echoed "b" on screen, not just in the answer.
TEST(LineInput, BackspaceWipesTheEcho) {
  ScriptedConsole c;
  c.Keys({"a", "b", key::kBackspace, key::kEnter});
  c.LineInput();
  EXPECT_EQ(c.RowText(1).substr(0, 5), "? a  ");
}

// The "? " prompt takes columns 70 and 71, so only 9 of the 20 typed characters fit. The other 11
// are dropped rather than wrapped.
TEST(LineInput, TakesTypingOnlyUpToTheEndOfTheRow) {
  ScriptedConsole c;
  c.Locate(22, 70);
  c.Type(std::string(20, 'x')).Key(key::kEnter);
  const std::string answer = c.LineInput();
  EXPECT_EQ(answer, std::string(9, 'x')) << "columns 72 to 80 hold the answer";
  EXPECT_EQ(c.RowText(23), std::string(80, ' ')) << "nothing spilled onto the next row";
}

// An answer in a box stops before the box's right frame, whatever frame glyph stands
// there; the rest of the typing rings the bell and leaves the frame and what lies
// beyond it as they were.
TEST(LineInput, StopsAtTheFrameOfItsBox) {
  const struct {
    const char* what;
    char frame;
  } cases[] = {
      {"a side", glyph::kVertical},
      {"a rule's end", glyph::kTeeLeft},
      {"a top corner", glyph::kTopRight},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ScriptedConsole c;
    c.Locate(20, 49);
    c.Print(std::string(1, k.frame) + "     MENU");
    c.Locate(20, 3);
    c.Print("NAME");
    c.Type(std::string(50, 'x')).Key(key::kEnter);
    // "NAME" takes columns 3 to 6 and "? " takes 7 and 8, so the answer fills columns 9 to 48
    // against the frame at 49.
    EXPECT_EQ(c.LineInput(), std::string(40, 'x')) << "columns 9 to 48 hold the answer";
    EXPECT_EQ(c.RowText(20).substr(48),
              std::string(1, k.frame) + "     MENU" + std::string(22, ' '));
    // 50 characters typed minus 40 kept leaves 10 refused, and each rings the bell once.
    EXPECT_EQ(c.Bells(), 10);
  }
}

// Each rejected answer gets a "Redo from start" line, and the prompt is asked again on the row
// below it. Blanks around " 310 " are accepted.
TEST(NumberInput, RefusesTextThatIsNotANumber) {
  ScriptedConsole c;
  c.Line("3x0").Line("abc").Line(" 310 ");
  EXPECT_EQ(c.NumberInput("HEX"), 310);
  EXPECT_EQ(c.RowText(1).substr(0, 10), "HEX? 3x0  ");
  EXPECT_EQ(c.RowText(2).substr(0, 16), "Redo from start ");
  EXPECT_EQ(c.RowText(3).substr(0, 10), "HEX? abc  ");
  EXPECT_EQ(c.RowText(4).substr(0, 15), "Redo from start");
  EXPECT_EQ(c.RowText(5).substr(0, 11), "HEX?  310  ");
}

// Empty or blank-only text counts as 0, and D works as an exponent letter like E. Pending() == 0
// shows that the read used up the whole scripted line.
TEST(NumberInput, AcceptedForms) {
  const struct {
    const char* typed;
    double value;
  } cases[] = {{"", 0},   {"   ", 0},  {"0", 0},      {"-300", -300}, {"101.5", 101.5},
               {"+7", 7}, {".5", 0.5}, {"1E3", 1000}, {"2d2", 200}};
  for (const auto& c : cases) {
    ScriptedConsole con;
    con.Line(c.typed);
    EXPECT_EQ(con.NumberInput(), c.value) << '"' << c.typed << '"';
    EXPECT_EQ(con.Pending(), 0u);
  }
}

// Once the script runs out, WaitKey throws instead of blocking, so a test that expects more keys
// fails rather than hangs.
TEST(ScriptedConsoleTest, WaitingForAKeyThatNeverComesStopsTheTest) {
  ScriptedConsole c;
  c.Key("a");
  EXPECT_EQ(c.WaitKey(), "a");
  EXPECT_THROW(c.WaitKey(), ScriptExhausted);
}

}  // namespace
}  // namespace tqr
