// U and R over every kind of change, find and go to line, driven through main-mode keys.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "editor/editor_support.h"
#include "execution/preview.h"
#include "files/program_file_format.h"
#include "files/recovery.h"
#include "shell/main_loops.h"

namespace tqr {
namespace {

using testing::Editor;

// Queues keys; a longer text than one key (other than a scan code) is typed.
void Feed(Editor& e, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) {
    // Scan codes start with '\0' and go in as one key, and so do single characters. Longer text,
    // such as a file name, is typed.
    if (k.size() > 1 && k[0] != '\0') {
      e.t.console.Type(k);
    } else {
      e.t.console.Key(k);
    }
  }
}

// Runs the main mode and the option menu on the queued keys until they run out.
void RunKeys(Editor& e) {
  Next next = Next::MainMode;
  e.t.RunUntilIdle([&] {
    // The loop never ends by itself: each Next result picks the main mode or the option menu. Only
    // RunUntilIdle stopping when the keys run out ends the run, so its result is not used.
    for (;;) next = next == Next::OptionMenu ? OptionMenuLoop(e.t.st) : MainModeLoop(e.t.st);
  });
}

std::vector<ProgramLine> Lines(const Editor& e) {
  std::vector<ProgramLine> lines;
  for (int n = 1; n <= e.Count(); ++n) lines.push_back(e.Line(n));
  return lines;
}

std::string MessageRow(const Editor& e) {
  // Messages appear in the first 50 columns of row 18.
  std::string row = e.t.console.RowText(18).substr(0, 50);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

TEST(Undo, EveryKindOfChangeUndoneAndRedone) {
  struct Case {
    std::string name;
    std::vector<std::string> keys;  // the change, from line 3 of six lines
    std::string label;
    int line;  // current after undo
    // A load keeps its file: the program undone back differs from it.
    bool changed_after_undo = false;
  };
  const Case cases[] = {
      {.name = "insert",
       .keys = {key::F(1), "N", "7", "\r", "\r", "Q", "\r", key::kEscape},
       .label = "UNDONE: INSERT LINES 3-4",
       .line = 3},
      {.name = "add",
       .keys = {key::F(2), "G", "\r", key::kEscape},
       .label = "UNDONE: ADD LINE 7",
       .line = 6},
      {.name = "delete", .keys = {key::F(3)}, .label = "UNDONE: DELETE LINE 3", .line = 3},
      {.name = "edit",
       .keys = {"e", "\b", "9", "\r", "\r"},
       .label = "UNDONE: EDIT LINE 3",
       .line = 3},
      {.name = "clear",
       .keys = {key::F(6), key::F(3), "Y", "\r", key::F(6)},
       .label = "UNDONE: CLEAR",
       .line = 1},
      {.name = "load",
       .keys = {key::F(5), "OTHER", "\r"},
       .label = "UNDONE: LOAD",
       .line = 1,
       .changed_after_undo = true},
  };
  for (const Case& c : cases) {
    Editor e(6, 3, 3);
    // A jump to 4 and a breakpoint on 4 give each change a target and a breakpoint that it must
    // carry and restore.
    e.t.st.ProgramTable[5] = {"GOTO", "4"};
    e.t.st.ProgramTable[4].Breakpoint = true;
    // Undoing every change except a load is expected to make ProgramChanged false. The program as
    // it stands here is therefore the reference for that comparison.
    KeepProgram(e.t.st);
    ProgramTable other;
    other[1] = {"WAIT", "2"};
    // The load case reads this file from the station's directory.
    std::ofstream(e.t.dir.path() / "OTHER.TQ7", std::ios::binary) << ProgramFileText(other);
    const std::vector<ProgramLine> start = Lines(e);
    Feed(e, c.keys);
    RunKeys(e);
    const std::vector<ProgramLine> changed = Lines(e);
    // This guard ensures each case really changes the program, so the undo check tests something.
    ASSERT_NE(changed, start) << c.name;

    e.t.console.Key("u");
    RunKeys(e);
    EXPECT_EQ(Lines(e), start) << c.name;
    EXPECT_EQ(MessageRow(e), c.label) << c.name;
    EXPECT_EQ(e.t.st.CurrentLine, c.line) << c.name;
    EXPECT_EQ(ProgramChanged(e.t.st), c.changed_after_undo) << c.name;

    e.t.console.Key("R");
    RunKeys(e);
    EXPECT_EQ(Lines(e), changed) << c.name;
    EXPECT_EQ(MessageRow(e), "REDONE: " + c.label.substr(8)) << c.name;
  }
}

TEST(Undo, InsertAboveAJumpTargetAndBack) {
  Editor e(6, 2, 2);
  e.t.st.ProgramTable[6] = {"GOTO", "4"};
  e.t.st.ProgramTable[4].Breakpoint = true;
  for (const std::string& k : {key::F(1), std::string("S"), std::string("\r"), key::kEscape})
    e.t.console.Key(k);
  RunKeys(e);
  EXPECT_EQ(e.Line(7).Param1, "5");
  EXPECT_TRUE(e.Line(5).Breakpoint);
  EXPECT_EQ(MessageRow(e), "1 JUMP FOLLOWED ITS LINE");
  e.t.console.Key(key::kDown);  // any key ends the message
  RunKeys(e);
  EXPECT_EQ(MessageRow(e), "");

  e.t.console.Key("U");
  RunKeys(e);
  EXPECT_EQ(e.Line(6).Param1, "4");
  EXPECT_TRUE(e.Line(4).Breakpoint);
}

TEST(Undo, ADeletedTargetIsNamedByTheChecksUntilUndone) {
  Editor e(5, 3, 3);
  e.t.st.ProgramTable[5] = {"GOTO", "3"};
  e.t.st.ProgramTable[4] = {"LOOP", "4", "2"};
  e.t.console.Key(key::F(3));
  RunKeys(e);
  EXPECT_EQ(e.Line(3).Param1, "3");  // LOOP followed line 4 to 3
  EXPECT_EQ(CheckProgram(e.t.st.ProgramTable, {}),
            (std::vector<CheckEntry>{{4, "GOTO 3 NAMED A DELETED LINE"}}));
  EXPECT_EQ(MessageRow(e), "1 JUMP FOLLOWED ITS LINE");
  e.t.console.Key("u");
  RunKeys(e);
  EXPECT_EQ(CheckProgram(e.t.st.ProgramTable, {}), std::vector<CheckEntry>{});
}

TEST(Undo, ALongSequenceUndoneToTheStart) {
  Editor e(3, 1, 1);
  const std::vector<ProgramLine> start = Lines(e);
  // Two of every three steps add a W line answered with i and an empty comment, then leave with
  // Escape. Each third step deletes the current line, so the 80 adds and 40 deletes leave 3 + 40
  // lines and 120 undo steps.
  for (int i = 0; i < 120; ++i) {
    e.t.console.Key(i % 3 == 2 ? key::F(3) : key::F(2));
    if (i % 3 != 2) e.t.console.Key("W").Line(std::to_string(i)).Line("").Key(key::kEscape);
  }
  RunKeys(e);
  EXPECT_EQ(e.Count(), 3 + 40);
  EXPECT_EQ(e.t.st.History.UndoSteps(), 120u);
  // The 121st undo finds nothing left, which produces the final message.
  for (int i = 0; i < 121; ++i) e.t.console.Key("u");
  RunKeys(e);
  EXPECT_EQ(Lines(e), start);
  EXPECT_EQ(MessageRow(e), "NOTHING TO UNDO");
}

TEST(Find, NextLineHoldingTheTextWrappingAtTheEnd) {
  Editor e(30, 1, 1);
  e.t.st.ProgramTable[4].Comment = "Clamp open";
  e.t.st.ProgramTable[20].Comment = "clamp shut";
  struct Step {
    std::vector<std::string> keys;
    int line;
    std::string message;
  };
  const Step steps[] = {
      {.keys = {"/", "CLAMP", "\r"}, .line = 4, .message = ""},
      {.keys = {"n"}, .line = 20, .message = ""},
      {.keys = {"N"}, .line = 4, .message = ""},  // wrapped
      {.keys = {"/", "valve", "\r"}, .line = 4, .message = "NOT FOUND: valve"},
      {.keys = {"g", "25", "\r"}, .line = 25, .message = ""},
      {.keys = {"G", "99", "\r"}, .line = 30, .message = ""},
  };
  for (const Step& step : steps) {
    Feed(e, step.keys);
    RunKeys(e);
    EXPECT_EQ(e.t.st.CurrentLine, step.line) << step.keys[0];
    EXPECT_EQ(MessageRow(e), step.message) << step.keys[0];
    EXPECT_TRUE(testing::MainKeysShown(e.t.console));
  }
  EXPECT_EQ(e.t.st.WindowRow, 10);  // moved down as the cursor would
}

}  // namespace
}  // namespace tqr
