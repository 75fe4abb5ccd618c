// E: a line changed in place, its values standing as typed answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "editor/editor_support.h"

namespace tqr {
namespace {

using testing::Editor;

// `n` Backspaces, then `text` and Enter.
std::vector<std::string> Retype(int n, const std::string& text) {
  // The Backspaces come first, so each one erases a character of the answer already standing in
  // the field before the new text goes in. For example, Retype(3, "500") on "400" clears all three
  // digits. With n = 0 the text is added to the standing answer, so " here" after "wait" gives
  // "wait here".
  std::vector<std::string> keys(static_cast<size_t>(n), key::kBackspace);
  // Each character is queued as its own one-character key.
  for (const char ch : text) keys.emplace_back(1, ch);
  keys.push_back(key::kEnter);
  return keys;
}

// Each case answers the questions of its command in order, and the comment question comes last. A
// question with fewer answers than the command asks would leave the run waiting, and the
// EXPECT_FALSE below would then fail.
TEST(EditLine, EachKindOfCommandChangedInPlace) {
  struct Case {
    ProgramLine line;
    std::vector<std::vector<std::string>> answers;  // keys per question, comment last
    ProgramLine edited;
  };
  // Enter alone accepts the standing answer unchanged.
  const std::vector<std::string> keep = {key::kEnter};
  const Case cases[] = {
      {.line = {"NUM", "400", "", "index", ""},
       .answers = {Retype(3, "500"), keep},
       .edited = {"NUM", "500", "", "index", ""}},
      {.line = {"OUT", "0X0X01", "", "", ""},
       .answers = {Retype(2, "10"), keep},
       .edited = {"OUT", "0X0X10", "", "", ""}},
      {.line = {"GOTO", "3", "", "back", ""},
       .answers = {Retype(1, "7"), Retype(4, "again")},
       .edited = {"GOTO", "7", "", "again", ""}},
      {.line = {"LOOP", "2", "10", "", ""},
       .answers = {keep, Retype(2, "25"), keep},
       .edited = {"LOOP", "2", "25", "", ""}},
      {.line = {"AXIS", "AB", "", "", ""},
       .answers = {Retype(1, ""), keep},
       .edited = {"AXIS", "A", "", "", ""}},
      {.line = {"FNSH", "", "", "wait", ""},
       .answers = {Retype(0, " here")},
       .edited = {"FNSH", "", "", "wait here", ""}},
      // Escape wipes the standing answer; the empty answer leaves the line as it was.
      {.line = {"NUM", "400", "", "index", ""},
       .answers = {{key::kEscape, key::kEnter}},
       .edited = {"NUM", "400", "", "index", ""}},
      {.line = {"LOOP", "2", "10", "", ""},
       .answers = {keep, Retype(2, "")},
       .edited = {"LOOP", "2", "10", "", ""}},
      {.line = {"NUM", "400", "", "index", ""},
       .answers = {Retype(3, "9"), Retype(5, "")},
       .edited = {"NUM", "400", "", "index", ""}},
  };
  for (const Case& c : cases) {
    Editor e(3, 2, 2);
    ProgramLine line = c.line;
    // Breakpoint and BoardOffset are set on both the input line and the expected line. The
    // equality check below then shows that editing leaves these fields untouched.
    line.Breakpoint = true;
    line.BoardOffset = " 4";
    e.t.st.ProgramTable[2] = line;
    for (const auto& keys : c.answers)
      for (const std::string& k : keys) e.t.console.Key(k);
    // False means EditLine returned on the queued keys rather than stalling for more.
    EXPECT_FALSE(e.t.RunUntilIdle([&] { EditLine(e.t.st); })) << c.line.Mnemonic;
    ProgramLine expected = c.edited;
    expected.Breakpoint = true;
    expected.BoardOffset = " 4";
    EXPECT_EQ(e.Line(2), expected) << c.line.Mnemonic << " " << c.line.Param1;
    EXPECT_EQ(e.t.st.CurrentLine, 2);
    EXPECT_EQ(e.Line(3), testing::Numbered(3));
  }
}

TEST(EditLine, AnswersOpenWithTheStandingValue) {
  Editor e(3, 2, 2);
  e.t.st.ProgramTable[2].Param1 = "400";
  EXPECT_TRUE(e.t.RunUntilIdle([&] { EditLine(e.t.st); }));
  EXPECT_EQ(testing::Inside(e.t.console, 20), "NUMBER OF STEPS TO INDEX (1 - 65535)? 400");
}

TEST(EditLine, AnEmptyLineIsLeftAlone) {
  Editor e(3, 4, 4);
  EXPECT_FALSE(e.t.RunUntilIdle([&] { EditLine(e.t.st); }));
  EXPECT_EQ(e.Count(), 3);
  EXPECT_TRUE(testing::MainKeysShown(e.t.console));
  EXPECT_EQ(e.t.st.History.UndoSteps(), 0u);
}

}  // namespace
}  // namespace tqr
