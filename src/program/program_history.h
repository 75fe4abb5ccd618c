#pragma once
// Undo and redo of changes to the program. A change keeps only the rows it touched:
// the rows a splice removed and added, and the rows it edited besides (jumps that
// followed their lines), so a long history of a large program stays small.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "program/program_table.h"

namespace tqr {

// Where a change moved rows: `removed` rows from line `at` gave way to `added` rows.
// No splice (all zero counts) fits any change; it only keeps more rows.
struct Splice {
  int at = 1;
  int removed = 0;
  int added = 0;
};

struct RowEdit {
  int row = 0;  // numbered as after the splice
  ProgramLine before;
  ProgramLine after;
};

struct ProgramChange {
  std::string label;  // what the change did, as the message row names it
  int line = 1;       // the line made current after undo or redo
  int at = 1;
  std::vector<ProgramLine> removed;
  std::vector<ProgramLine> added;
  std::vector<RowEdit> edits;

  bool Empty() const { return removed.empty() && added.empty() && edits.empty(); }
  // Program rows held, the measure of its memory.
  size_t Rows() const { return removed.size() + added.size() + 2 * edits.size(); }
};

// The last row that holds anything (0 for an empty table).
int LastUsedRow(const ProgramTable& table);
// The splice of a change that replaced the whole program (a clear, a load).
Splice WholeProgram(const ProgramTable& before, const ProgramTable& after);
// The change that turns `before` into `after`, rows moved as `splice` says.
ProgramChange DiffPrograms(const ProgramTable& before, const ProgramTable& after,
                           const Splice& splice);
// Carries a change out on the table it was taken from, or takes it back.
void ApplyChange(ProgramTable& table, const ProgramChange& change);
void RevertChange(ProgramTable& table, const ProgramChange& change);

// At least kKeptChanges steps to undo; older ones go only when the rows kept pass
// kKeptRows.
inline constexpr size_t kKeptChanges = 100;
inline constexpr size_t kKeptRows = 200000;
inline constexpr size_t kMostChanges = 1000;

class ProgramHistory {
 public:
  // A new step to undo; what was undone can no longer be redone.
  void Record(ProgramChange change);
  // Takes back the latest change (redone, the latest undone one) and returns it, or
  // nullptr when there is none.
  const ProgramChange* Undo(ProgramTable& table);
  const ProgramChange* Redo(ProgramTable& table);
  size_t UndoSteps() const { return done_.size(); }
  size_t RedoSteps() const { return undone_.size(); }
  size_t StoredRows() const { return rows_; }

 private:
  std::deque<ProgramChange> done_;
  std::vector<ProgramChange> undone_;
  size_t rows_ = 0;
};

}  // namespace tqr
