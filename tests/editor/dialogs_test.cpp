// The command entry dialogs, driven through add and insert mode with typed answers.
#include "editor/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <string>
#include <vector>

#include "editor/editor_support.h"

namespace tqr {
namespace {

using testing::BottomBox;
using testing::Editor;
using testing::Inside;
using testing::MainKeysShown;

using Rows = std::array<std::string, 3>;  // rows 20 to 22 inside the dialog box

Rows Shown(const Editor& e) {
  return {Inside(e.t.console, 20), Inside(e.t.console, 21), Inside(e.t.console, 22)};
}

struct DialogCase {
  std::string key;
  std::string mnemonic;
  Rows asking;           // while the first question (or the comment) waits
  int ask_row, ask_col;  // the cursor then
  std::vector<std::string> answers;
  Rows second;   // while the second question waits; unused without one
  Rows comment;  // while the comment waits
  std::string param1, param2;
};

const std::vector<DialogCase>& DialogCases() {
  // clang-format off
  static const std::vector<DialogCase> cases = {
      {"A", "ACCL", {"ACCELERATION (1-127)", "1-SLOW  127-FAST   ?", ""}, 21, 24,
       {"10"}, {},
       {"ACCELERATION (1-127)", "1-SLOW  127-FAST   ? 10", "COMMENTS?"}, "10", ""},
      {"B", "BASE", {"BASE SPEED (5 Hz - 22900 Hz): ?", "", ""}, 20, 35,
       {"1500"}, {},
       {"BASE SPEED (5 Hz - 22900 Hz): ? 1500", "", "COMMENTS?"}, "1500", ""},
      {"D", "DECL", {"DECELERATION (1-127)", "1-SLOW  127-FAST   ?", ""}, 21, 24,
       {"127"}, {},
       {"DECELERATION (1-127)", "1-SLOW  127-FAST   ? 127", "COMMENTS?"}, "127", ""},
      {"F", "FNSH", {"FINISH THE MOVE BEFORE CONTINUING", "", "COMMENTS?"}, 22, 13,
       {}, {},
       {"FINISH THE MOVE BEFORE CONTINUING", "", "COMMENTS?"}, "", ""},
      {"G", "GO", {"GO (INDEX)", "", "COMMENTS?"}, 22, 13,
       {}, {},
       {"GO (INDEX)", "", "COMMENTS?"}, "", ""},
      {"H", "HOME", {"HOME    ENTER TYPE 0 OR 1", "0-SOFT & HOME   1-SOFT ONLY  ?", ""}, 21, 34,
       {"1"}, {},
       {"HOME    ENTER TYPE 0 OR 1", "0-SOFT & HOME   1-SOFT ONLY  ? 1", "COMMENTS?"}, "1", ""},
      {"I", "INPT", {"INPUT 6 CHARACTERS (ie. 10001X) I6...I1",
                     "1-ACTIVE 0-NOT ACTIVE X-DON'T CARE",
                     "LOOP ON INPUT CONDITION:?"}, 22, 29,
       {"10001X", "12"}, {"LOOP TO WHAT LINE NUMBER?", "?", ""},
       {"LOOP TO WHAT LINE NUMBER?", "? 12", "COMMENTS?"}, "10001X", "12"},
      {"J", "GOTO", {"JUMP TO LINE?", "", ""}, 20, 17,
       {"7"}, {},
       {"JUMP TO LINE? 7", "", "COMMENTS?"}, "7", ""},
      {"L", "LOOP", {"LOOP TO LINE NUMBER?", "", ""}, 20, 24,
       {"3", "25"}, {"LOOP TO LINE NUMBER? 3", "HOW MANY TIMES?", ""},
       {"LOOP TO LINE NUMBER? 3", "HOW MANY TIMES? 25", "COMMENTS?"}, "3", "25"},
      {"M", "MAX", {"MAX SPEED (5 Hz - 24444 Hz)?", "", ""}, 20, 32,
       {"24444"}, {},
       {"MAX SPEED (5 Hz - 24444 Hz)? 24444", "", "COMMENTS?"}, "24444", ""},
      {"N", "NUM", {"NUMBER OF STEPS TO INDEX (1 - 65535)?", "", ""}, 20, 41,
       {"400"}, {},
       {"NUMBER OF STEPS TO INDEX (1 - 65535)? 400", "", "COMMENTS?"}, "400", ""},
      {"O", "OUT", {"ENTER 6 CHARACTERS (ie. 0XX101)", "0-OFF, 1-ON, X-NO CHANGE",
                    "OUTPUT ?"}, 22, 12,
       {"0XX101"}, {},
       {"", "", "COMMENTS?"}, "0XX101", ""},  // a fresh box before the comment
      {"P", "POS", {"SET POSITION TO MOVE TO   ?", "", ""}, 20, 31,
       {"-2000"}, {},
       {"SET POSITION TO MOVE TO   ? -2000", "", "COMMENTS?"}, "-2000", ""},
      {"Q", "QUIT", {"", "QUIT", "COMMENTS?"}, 22, 13,
       {}, {},
       {"", "QUIT", "COMMENTS?"}, "", ""},
      {"S", "SETZ", {"POSITION SET TO ZERO", "", "COMMENTS?"}, 22, 13,
       {}, {},
       {"POSITION SET TO ZERO", "", "COMMENTS?"}, "", ""},
      {"U", "UNTL", {"LOOP UNTIL WHAT VALUE IS VALID", "TYPE 6 CHARACTERS (X010X1)",
                     "1-ON  0-OFF  X-DON'T CARE:?"}, 22, 31,
       {"X010X1", "4"}, {"", "BRANCH TO WHAT LINE ?", ""},
       {"", "BRANCH TO WHAT LINE ? 4", "COMMENTS?"}, "X010X1", "4"},
      {"W", "WAIT", {"", "WAIT?", ""}, 21, 9,
       {"1.5"}, {},
       {"", "WAIT? 1.5", "COMMENTS?"}, "1.5", ""},
      {"X", "AXIS", {"ENTER THE NUMBER FOR THE AXES TO BE ON",
                     "Ex. ENTER AB FOR AXES A AND B TO BE ON", "AXIS?"}, 22, 9,
       {"AB"}, {},
       {"ENTER THE NUMBER FOR THE AXES TO BE ON", "Ex. ENTER AB FOR AXES A AND B TO BE ON",
        "COMMENTS?"}, "AB", ""},
      {"+", "DIR+", {"DIRECTION +, CLOCKWISE", "", "COMMENTS?"}, 22, 13,
       {}, {},
       {"DIRECTION +, CLOCKWISE", "", "COMMENTS?"}, "", ""},
      {"-", "DIR-", {"DIRECTION -, COUNTERCLOCKWISE", "", "COMMENTS?"}, 22, 13,
       {}, {},
       {"DIRECTION -, COUNTERCLOCKWISE", "", "COMMENTS?"}, "", ""},
  };
  // clang-format on
  return cases;
}

TEST(EntryDialogs, EachShowsItsPromptsAsksItsQuestionsAndStoresTheLine) {
  for (const DialogCase& c : DialogCases()) {
    SCOPED_TRACE(c.mnemonic);
    {
      Editor e;
      ASSERT_TRUE(e.Script(c.key).Add());
      EXPECT_EQ(Shown(e), c.asking);
      EXPECT_EQ(e.t.console.Row(), c.ask_row);
      EXPECT_EQ(e.t.console.Col(), c.ask_col);
      EXPECT_EQ(e.Line(1).Mnemonic, c.mnemonic) << "the mnemonic is written first";
      // A dialog box without the tees of the function-key box, prompts blue on white.
      EXPECT_EQ(e.t.console.At(19, 17).ch, uint8_t(glyph::kHorizontal));
      EXPECT_EQ(e.t.console.At(23, 33).ch, uint8_t(glyph::kHorizontal));
      for (int row = 20; row <= 22; ++row) {
        if (c.asking[row - 20].empty()) continue;
        EXPECT_EQ(e.t.console.At(row, 3).fg, kBlue);
        EXPECT_EQ(e.t.console.At(row, 3).bg, kWhite);
      }
    }
    if (c.answers.size() == 2) {
      Editor e;
      ASSERT_TRUE(e.Script(c.key, {c.answers[0]}).Add());
      EXPECT_EQ(Shown(e), c.second);
      EXPECT_EQ(e.Line(1).Param1, c.param1) << "the first answer is stored before the second";
    }
    {
      Editor e;
      ASSERT_TRUE(e.Script(c.key, c.answers).Add());
      EXPECT_EQ(Shown(e), c.comment);
      EXPECT_EQ(e.t.console.Row(), 22);
      EXPECT_EQ(e.t.console.Col(), 13);
    }
    {
      Editor e;
      std::vector<std::string> typed = c.answers;
      typed.push_back("note " + c.key);
      ASSERT_TRUE(e.Script(c.key, typed).Add());
      EXPECT_EQ(e.Line(1), (ProgramLine{c.mnemonic, c.param1, c.param2, "note " + c.key, ""}));
      EXPECT_EQ(LineCount(e.t.st.ProgramTable), 1);
      EXPECT_EQ(e.t.st.CurrentLine, 2);
      EXPECT_TRUE(MainKeysShown(e.t.console)) << "the keys come back in place of the dialog";
    }
  }
}

TEST(EntryDialogs, CommandKeysInEitherCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"a", "ACCL"}, {"b", "BASE"}, {"d", "DECL"}, {"f", "FNSH"}, {"g", "GO"},   {"h", "HOME"},
      {"i", "INPT"}, {"j", "GOTO"}, {"l", "LOOP"}, {"m", "MAX"},  {"n", "NUM"},  {"o", "OUT"},
      {"p", "POS"},  {"q", "QUIT"}, {"u", "UNTL"}, {"w", "WAIT"}, {"x", "AXIS"}, {"s", "SETZ"},
      {"S", "SETZ"}, {"z", "SETZ"}, {"Z", "SETZ"},
  };
  for (const auto& [key, mnemonic] : cases) {
    SCOPED_TRACE(key);
    Editor e;
    ASSERT_TRUE(e.Script(key).Add());
    EXPECT_EQ(e.Line(1).Mnemonic, mnemonic);
  }
  const auto entered = std::count_if(kCommands.begin(), kCommands.end(),
                                     [](const Command& c) { return !c.keys.empty(); });
  EXPECT_EQ(entered, 20) << "the editor offers twenty commands; UNIT only comes from files";
}

TEST(EntryDialogs, AnswersAreStoredAsTypedAtTheEdgesOfTheirTests) {
  struct Case {
    std::string key;
    std::vector<std::string> answers;
    std::string param1, param2;
  };
  const Case cases[] = {
      {"A", {"200"}, "200", ""},  // the prompt's 127 is not tested
      {"A", {"007"}, "007", ""},
      {"A", {"1"}, "1", ""},
      {"B", {"99999"}, "99999", ""},
      {"J", {"5x"}, "5x", ""},
      {"H", {"0"}, "0", ""},
      {"H", {"1"}, "1", ""},
      {"H", {"0.5"}, "0.5", ""},
      {"P", {"-8388608"}, "-8388608", ""},
      {"P", {"8388608"}, "8388608", ""},
      {"W", {"0"}, "0", ""},
      {"W", {"1.5"}, "1.5", ""},
      {"W", {"SOON"}, "SOON", ""},  // no number reads as 0, which is enough
      {"I", {"XXXXXX", "1"}, "XXXXXX", "1"},
      {"U", {"000000", "1000"}, "000000", "1000"},
      {"L", {"1", "1"}, "1", "1"},
      {"X", {"b"}, "b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " " + c.answers[0]);
    Editor e;
    std::vector<std::string> typed = c.answers;
    typed.push_back("");
    ASSERT_TRUE(e.Script(c.key, typed).Add());
    EXPECT_EQ(e.Line(1).Param1, c.param1);
    EXPECT_EQ(e.Line(1).Param2, c.param2);
    EXPECT_EQ(e.t.st.CurrentLine, 2);
  }
}

TEST(EntryDialogs, RefusedAnswersStartTheDialogAgainWithoutAMessage) {
  struct Case {
    std::string key;
    std::vector<std::string> accepted;  // answers before the refused one
    std::string refused;
    std::vector<std::string> then;  // good answers for the fresh start
  };
  const Case cases[] = {
      {"A", {}, "0", {"5"}},
      {"A", {}, "X10", {"5"}},
      {"A", {}, "0.9", {"5"}},
      {"B", {}, "0", {"5"}},
      {"D", {}, "-3", {"5"}},
      {"J", {}, "0", {"5"}},
      {"M", {}, "0", {"5"}},
      {"N", {}, "0", {"5"}},
      {"H", {}, "2", {"0"}},
      {"H", {}, "-1", {"0"}},
      {"P", {}, "8388609", {"0"}},
      {"P", {}, "-8388609", {"0"}},
      {"W", {}, "-1", {"2"}},
      {"I", {}, "10001x", {"10001X", "3"}},
      {"I", {}, "10001", {"10001X", "3"}},
      {"I", {}, "10001X1", {"10001X", "3"}},
      {"I", {}, "10201X", {"10001X", "3"}},
      {"I", {"10001X"}, "0", {"110011", "3"}},
      {"U", {}, "x010x1", {"X010X1", "3"}},
      {"U", {}, "X010X", {"X010X1", "3"}},
      {"U", {"X010X1"}, "ABC", {"111111", "3"}},
      {"L", {}, "0", {"2", "3"}},
      {"L", {"2"}, "0", {"4", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " refusing \"" + c.refused + "\"");
    Editor fresh;
    ASSERT_TRUE(fresh.Script(c.key).Add());

    Editor e;
    std::vector<std::string> typed = c.accepted;
    typed.push_back(c.refused);
    ASSERT_TRUE(e.Script(c.key, typed).Add());
    EXPECT_EQ(BottomBox(e.t.console), BottomBox(fresh.t.console));
    EXPECT_EQ(e.t.console.Row(), fresh.t.console.Row());
    EXPECT_EQ(e.t.console.Col(), fresh.t.console.Col());

    Editor done;
    typed.insert(typed.end(), c.then.begin(), c.then.end());
    typed.push_back("after");
    ASSERT_TRUE(done.Script(c.key, typed).Add());
    EXPECT_EQ(done.Line(1).Param1, c.then[0]);
    EXPECT_EQ(done.Line(1).Param2, c.then.size() > 1 ? c.then[1] : "");
    EXPECT_EQ(done.Line(1).Comment, "after");
    EXPECT_EQ(LineCount(done.t.st.ProgramTable), 1);
  }
}

// Insert mode on line 2 of three lines; an empty answer at any question removes the
// line being entered, and Esc then leaves the program as it was.
TEST(EntryDialogs, AnEmptyAnswerAtAnyQuestionRemovesTheLine) {
  struct Case {
    std::string key;
    std::vector<std::string> before;  // answers accepted before the empty one
  };
  const Case cases[] = {
      {"A", {}}, {"B", {}}, {"D", {}},         {"H", {}}, {"I", {}}, {"I", {"10001X"}},
      {"J", {}}, {"L", {}}, {"L", {"2"}},      {"M", {}}, {"N", {}}, {"O", {}},
      {"P", {}}, {"U", {}}, {"U", {"X010X1"}}, {"W", {}}, {"X", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " after " + std::to_string(c.before.size()) + " answers");
    std::vector<std::string> typed = c.before;
    typed.push_back("");
    Editor e(3), left(3);
    const ProgramTable original = e.t.st.ProgramTable;
    for (Editor* editor : {&e, &left}) {
      editor->t.st.CurrentLine = 2;
      editor->t.st.WindowRow = 2;
      editor->Script(c.key, typed);
    }
    ASSERT_TRUE(e.Insert());
    // Back in insert mode: the cancelled line is gone and a fresh blank line is open.
    EXPECT_EQ(e.Line(2), ProgramLine{});
    EXPECT_EQ(e.Line(3), original[2]);
    EXPECT_EQ(LineCount(e.t.st.ProgramTable), 1) << "the blank line ends the program";
    EXPECT_EQ(e.t.st.CurrentLine, 2);
    EXPECT_EQ(e.t.st.WindowRow, 3) << "the row advanced for the dialog is kept";
    EXPECT_TRUE(MainKeysShown(e.t.console)) << "the screen is redrawn";

    left.t.console.Key(key::kEscape);
    ASSERT_FALSE(left.Insert());
    EXPECT_EQ(left.t.st.ProgramTable.rows, original.rows);
    EXPECT_EQ(left.t.st.CurrentLine, 2);
  }
}

TEST(EntryDialogs, RefusedOutputPatternsAreExplainedAndWaitForAKey) {
  const char* kSix = "ENTER 6 CHARACTERS (ie. 00XX11)";
  const char* kChars = "MAKE SURE ALL CHARACTERS ARE: 0,1 & X's";
  const std::pair<const char*, const char*> cases[] = {
      {"0X10", kSix},     {"0X1101X", kSix},  {"1", kSix},
      {"0X1201", kChars}, {"0x1101", kChars}, {"      ", kChars},
  };
  for (const auto& [pattern, message] : cases) {
    SCOPED_TRACE(pattern);
    Editor fresh;
    ASSERT_TRUE(fresh.Script("O").Add());

    Editor e;
    ASSERT_TRUE(e.Script("O", {pattern}).Add());
    EXPECT_EQ(Shown(e), (Rows{message, "PRESS ANY KEY TO CONTINUE", ""}));
    EXPECT_EQ(e.Line(1).Param1, "");

    // The key that ends the message is dropped, not typed into the next answer.
    Editor again;
    again.Script("O", {pattern}).t.console.Key("1");
    ASSERT_TRUE(again.Add());
    EXPECT_EQ(BottomBox(again.t.console), BottomBox(fresh.t.console));

    Editor done;
    done.Script("O", {pattern}).t.console.Key("1").Line("0XX101").Line("");
    ASSERT_TRUE(done.Add());
    EXPECT_EQ(done.Line(1).Param1, "0XX101");
    EXPECT_EQ(done.t.st.CurrentLine, 2);
  }
}

TEST(EntryDialogs, CommentsUpTo24CharactersAreStored) {
  const std::string k24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
  const std::string k25 = k24 + "Y";
  {
    Editor e;
    ASSERT_TRUE(e.Script("G", {k24}).Add());
    EXPECT_EQ(e.Line(1).Comment, k24);
    EXPECT_EQ(e.t.st.CurrentLine, 2);
  }
  {
    Editor e;
    ASSERT_TRUE(e.Script("A", {"5", k25}).Add());
    EXPECT_EQ(Shown(e),
              (Rows{"MAXIMUM COMMENT LENGTH IS 24 CHARACTERS", "PRESS ANY KEY TO CONTINUE", ""}));
    EXPECT_EQ(e.Line(1).Comment, "");
    EXPECT_EQ(e.t.st.CurrentLine, 1);
  }
  {
    Editor e;
    e.Script("A", {"5", k25}).t.console.Key("Z");
    ASSERT_TRUE(e.Add());
    EXPECT_EQ(Shown(e), (Rows{"", "", "COMMENTS?"})) << "asked again in a fresh box";
    EXPECT_EQ(e.t.st.CurrentLine, 1);
  }
  {
    Editor e;
    e.Script("A", {"5", k25}).t.console.Key("Z").Line("SHORTER");
    ASSERT_TRUE(e.Add());
    EXPECT_EQ(e.Line(1), (ProgramLine{"ACCL", "5", "", "SHORTER", ""}));
    EXPECT_EQ(e.t.st.CurrentLine, 2);
  }
}

}  // namespace
}  // namespace tqr
