// The two key loops: switching, ignored keys and quitting.
#include <gtest/gtest.h>

#include "shell/main_loops.h"
#include "station/frame.h"
#include "station/list_view.h"
#include "support/test_station.h"

namespace tqr {
namespace {

using testing::TestStation;
using testing::Utf8Row;
using testing::Utf8Screen;

// Each test starts from the screen and state that StartUp leaves, and next_ carries the mode from
// one RunLoops call to the next, so a test can feed keys in batches and check the screen between
// them.
class Loops : public ::testing::Test {
 protected:
  void SetUp() override { StartUp(t.st); }
  // Runs the loops, in the mode reached so far, until the script of keys runs out.
  void RunLoops() {
    // RunUntilIdle must report that the loops were left waiting for a key; if they return before a
    // quit key is given, the test fails here.
    ASSERT_TRUE(t.RunUntilIdle([&] {
      while (next_ != Next::Quit)
        next_ = next_ == Next::OptionMenu ? OptionMenuLoop(t.st) : MainModeLoop(t.st);
    })) << "the loops ended although no quit key was given";
  }
  std::string Row(int row) { return Utf8Row(t.console, row); }
  TestStation t;
  Next next_ = Next::MainMode;
};

TEST_F(Loops, F6ShowsTheOptionMenuAndF6AgainTheMainMode) {
  const std::string before = Utf8Screen(t.console);
  t.console.Key(key::F(6));
  RunLoops();
  // Each box character takes three bytes in UTF-8: 4 lines and 45 label characters.
  EXPECT_EQ(Row(20).substr(0, 57), "│ F1-TERMINAL   │ F4-PRINT      │ F7-PROG RUN   │");
  EXPECT_EQ(t.st.ModeLabel, "OPTION MENU     ");
  EXPECT_EQ(Row(17).substr(0, 19), "OPTION MENU        ");
  // Rows 2 to 16 of the option menu screen must equal the same rows of the start screen. Cutting
  // the snapshot at its first newline drops row 1 from it.
  std::string list_before, list_after;
  for (int row = 2; row <= 16; ++row) list_after += Row(row) + "\n";
  list_before = before.substr(before.find('\n') + 1);
  EXPECT_EQ(list_before.substr(0, list_after.size()), list_after) << "the list must stay as it was";

  t.console.Key(key::F(6));
  RunLoops();
  EXPECT_EQ(Utf8Screen(t.console), before);
  // The label is compared with its trailing spaces, so its width counts as much as its words.
  EXPECT_EQ(t.st.ModeLabel, "MAIN MODE         ");
}

TEST_F(Loops, OptionMenuLabels) {
  t.console.Key(key::F(6));
  RunLoops();
  EXPECT_EQ(Row(21).substr(0, 57), "│ F2-SINGLE STEP│ F5-PROG SEND  │               │");
  EXPECT_EQ(Row(22).substr(0, 57), "│ F3-PROG CLEAR │ F6-MORE       │ F9-QUIT       │");
  // Cells hold single-byte character codes, so the key box tees are checked as 194 and 193 rather
  // than as UTF-8 text.
  EXPECT_EQ(t.console.At(19, 17).ch, 194);
  EXPECT_EQ(t.console.At(23, 33).ch, 193);
}

TEST_F(Loops, UnnamedKeysChangeNothing) {
  const std::string ignored[] = {key::F(8),   "a",          "4",        "6",
                                 key::kLeft,  key::kRight,  key::kHome, key::kEnd,
                                 key::kEnter, key::kEscape, "x",        " "};
  // Both passes run on one station. After the main mode pass, F6 opens the option menu; after the
  // option menu pass, F6 leads back to main mode.
  for (const char* mode : {"main mode", "option menu"}) {
    SCOPED_TRACE(mode);
    RunLoops();  // the first pass prints the mode line
    const std::string before = Utf8Screen(t.console);
    std::string colours;
    for (int r = 1; r <= 25; ++r) colours += t.console.RowColours(r);
    for (const std::string& k : ignored) t.console.Key(k);
    RunLoops();
    std::string colours_after;
    for (int r = 1; r <= 25; ++r) colours_after += t.console.RowColours(r);
    EXPECT_EQ(Utf8Screen(t.console), before);
    EXPECT_EQ(colours_after, colours);
    // The digits 4 and 6, and the Left, Right, Home and End keys, leave the current line at 1. The
    // keys 8, 2, Up and Down do move it, as a later test shows.
    EXPECT_EQ(t.st.CurrentLine, 1);
    t.console.Key(key::F(6));
    RunLoops();
  }
}

TEST(LoopsQuit, F9AndF10EndTheProgramFromEitherMode) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"F9 in main mode", {key::F(9)}},
      {"F10 in main mode", {key::F(10)}},
      {"F9 in the option menu", {key::F(6), key::F(9)}},
      {"F10 in the option menu", {key::F(6), key::F(10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestStation t;
    for (const auto& k : c.keys) t.console.Key(k);
    t.console.Line("never read");
    // RunStation must return rather than wait, since the quit key ends it before the scripted line
    // is reached.
    EXPECT_FALSE(t.RunUntilIdle([&] { RunStation(t.st); }));
    // The 11 pending is what the unread "never read" line leaves behind.
    EXPECT_EQ(t.console.Pending(), 11u) << "keys after the quit key must stay unread";
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(t.console.RowText(row), std::string(80, ' '));
      // Quitting leaves every cell a space in colour pair 70.
      EXPECT_EQ(t.console.RowColours(row), [] {
        std::string s;
        for (int i = 0; i < 80; ++i) s += "70";
        return s;
      }());
    }
  }
}

TEST_F(Loops, EightAndTwoMoveLikeTheCursorKeysInBothModes) {
  for (int n = 1; n <= 3; ++n) t.st.ProgramTable[n].Mnemonic = "GO";
  for (const bool option_menu : {false, true}) {
    SCOPED_TRACE(option_menu ? "option menu" : "main mode");
    t.st.CurrentLine = 1;
    if (option_menu) t.console.Key(key::F(6));
    t.console.Keys({"2", "2"});
    RunLoops();
    EXPECT_EQ(t.st.CurrentLine, 3);
    t.console.Key("8");
    RunLoops();
    EXPECT_EQ(t.st.CurrentLine, 2);
    t.console.Keys({key::kDown, key::kUp, key::kUp});
    RunLoops();
    EXPECT_EQ(t.st.CurrentLine, 1);
    EXPECT_EQ(Utf8Row(t.console, 16).substr(0, 9), "LINE:  1 ");
  }
}

}  // namespace
}  // namespace tqr
