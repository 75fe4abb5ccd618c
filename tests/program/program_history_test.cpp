// Undo and redo over the rows a change touched.
#include "program/program_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tqr {
namespace {

// Row n holds NUM n, so after a shift each row's parameter still shows which original line it was.
std::unique_ptr<ProgramTable> Numbered(int lines) {
  auto table = std::make_unique<ProgramTable>();
  for (int n = 1; n <= lines; ++n) (*table)[n] = {"NUM", std::to_string(n)};
  return table;
}

// Inserts a line at `at`, renumbering row `edit` besides, and records it.
void InsertWithEdit(ProgramHistory& history, ProgramTable& table, int at, int edit) {
  const ProgramTable before = table;
  // Rows are copied from the bottom up so that each one is read before the copy above overwrites
  // it. The row at kMaxProgramLines is lost to the shift.
  for (int r = kMaxProgramLines - 1; r >= at; --r) table[r + 1] = table[r];
  table[at] = {"WAIT", std::to_string(at)};
  table[edit].Comment = "moved";
  // DiffPrograms uses the before copy and the {at, added} description to keep only the rows that
  // differ.
  history.Record(DiffPrograms(before, table, {.at = at, .added = 1}));
}

TEST(ProgramHistory, AChangeKeepsOnlyTheRowsItTouched) {
  auto table = Numbered(999);  // room for one more
  const ProgramTable start = *table;
  ProgramHistory history;
  InsertWithEdit(history, *table, 3, 900);
  EXPECT_EQ(history.StoredRows(), 3u);  // the added row and the edit, before and after

  ASSERT_NE(history.Undo(*table), nullptr);
  EXPECT_TRUE(table->rows == start.rows);
  const ProgramChange* redone = history.Redo(*table);
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ((*table)[3].Mnemonic, "WAIT");
  EXPECT_EQ((*table)[900].Comment, "moved");
  EXPECT_EQ((*table)[1000].Param1, "999");
  // Redo returns nullptr once no undone step is left.
  EXPECT_EQ(history.Redo(*table), nullptr);
}

TEST(ProgramHistory, WholeProgramReplacedAndBack) {
  auto table = Numbered(5);
  const ProgramTable start = *table;
  auto loaded = Numbered(8);
  (*loaded)[2].Breakpoint = true;
  ProgramHistory history;
  // WholeProgram describes the change as covering all of both tables, so Undo can bring back the
  // shorter five-line program.
  history.Record(DiffPrograms(*table, *loaded, WholeProgram(*table, *loaded)));
  *table = *loaded;
  history.Undo(*table);
  EXPECT_TRUE(table->rows == start.rows);
  history.Redo(*table);
  EXPECT_TRUE(table->rows == loaded->rows);
}

TEST(ProgramHistory, ANewChangeEndsRedo) {
  auto table = Numbered(10);
  ProgramHistory history;
  InsertWithEdit(history, *table, 1, 5);
  // Recording after an Undo drops the step that was undone, so Redo has nothing left to apply.
  history.Undo(*table);
  InsertWithEdit(history, *table, 2, 6);
  EXPECT_EQ(history.RedoSteps(), 0u);
  EXPECT_EQ(history.Redo(*table), nullptr);
}

TEST(ProgramHistory, OldestStepsGoOnlyPastTheRowBudget) {
  auto table = Numbered(1000);
  ProgramHistory history;
  // Each step replaces the whole program: 2000 rows a step.
  for (int i = 0; i < 150; ++i) {
    const ProgramTable before = *table;
    (*table)[1].Comment = std::to_string(i);
    history.Record(DiffPrograms(before, *table, WholeProgram(before, *table)));
  }
  // After 150 whole-program steps the history holds kKeptChanges of them, and its stored rows stay
  // within kKeptChanges steps of 2000 rows each.
  EXPECT_EQ(history.UndoSteps(), kKeptChanges);
  EXPECT_LE(history.StoredRows(), kKeptChanges * 2000);
}

}  // namespace
}  // namespace tqr
