/*
 * Records program edits as compact changes and plays them forward or back. DiffPrograms compares
 * two tables around a splice, keeping the removed and added rows plus field edits of any other row
 * that differs. ApplyChange splices and then applies the edits, while RevertChange undoes the
 * edits and then splices back, the exact reverse order. ProgramHistory keeps a done deque and an
 * undone stack, moves a change between them on each undo or redo, and tracks their total rows to
 * trim old steps.
 */
#include "program/program_history.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tqr {
namespace {

const ProgramLine kEmptyLine{};

// Row `row` of a table, or an empty line past its end.
const ProgramLine& RowOf(const ProgramTable& table, int row) {
  return row >= 1 && row <= kMaxProgramLines ? table[row] : kEmptyLine;
}

// Rows from `at` on give way: `remove` of them go, `insert` take their place, and the
// rows behind move with them (rows pushed past the table's end are empty).
void Replace(ProgramTable& table, int at, int remove, const std::vector<ProgramLine>& insert) {
  const int add = static_cast<int>(insert.size());
  const int delta = add - remove;
  if (delta > 0) {
    // When growing, rows are copied from the end downward so no source row is overwritten before
    // it moves, and rows pushed past kMaxProgramLines are lost.
    for (int r = kMaxProgramLines; r >= at + add; --r) table[r] = std::move(table[r - delta]);
  } else if (delta < 0) {
    // When shrinking, rows are copied upward and the freed tail is filled with empty lines, so
    // removing 2 rows at row 5 with none added moves row 7 to row 5.
    for (int r = at + add; r <= kMaxProgramLines; ++r) {
      table[r] = r - delta <= kMaxProgramLines ? std::move(table[r - delta]) : ProgramLine{};
    }
  }
  for (int i = 0; i < add; ++i) table[at + i] = insert[static_cast<size_t>(i)];
}

// What differs between two versions of a row, or nothing.
std::optional<RowEdit> EditBetween(int row, const ProgramLine& before, const ProgramLine& after) {
  if (before == after) return std::nullopt;
  RowEdit edit{.row = row,
               .fields = {},
               .breakpoint_before = before.Breakpoint,
               .breakpoint_after = after.Breakpoint,
               .deleted_before = before.TargetDeleted,
               .deleted_after = after.TargetDeleted};
  // Columns 1 to 5 are mnemonic, Param1, Param2, comment and board offset, and only the fields
  // that differ are stored.
  for (int column = 1; column <= 5; ++column) {
    if (before.Field(column) != after.Field(column))
      edit.fields.push_back({column, before.Field(column), after.Field(column)});
  }
  return edit;
}

void Put(ProgramTable& table, const RowEdit& edit, bool after) {
  ProgramLine& line = table[edit.row];
  for (const FieldEdit& field : edit.fields)
    line.Field(field.column) = after ? field.after : field.before;
  line.Breakpoint = after ? edit.breakpoint_after : edit.breakpoint_before;
  line.TargetDeleted = after ? edit.deleted_after : edit.deleted_before;
}

}  // namespace

int LastUsedRow(const ProgramTable& table) {
  for (int r = kMaxProgramLines; r >= 1; --r) {
    if (!(table[r] == kEmptyLine)) return r;
  }
  return 0;
}

Splice WholeProgram(const ProgramTable& before, const ProgramTable& after) {
  return {.at = 1, .removed = LastUsedRow(before), .added = LastUsedRow(after)};
}

ProgramChange DiffPrograms(const ProgramTable& before, const ProgramTable& after,
                           const Splice& splice) {
  ProgramChange change;
  change.at = splice.at;
  change.line = splice.at;
  for (int i = 0; i < splice.removed; ++i) change.removed.push_back(RowOf(before, splice.at + i));
  for (int i = 0; i < splice.added; ++i) change.added.push_back(RowOf(after, splice.at + i));
  // Rows past both tables' last used rows cannot differ, so the scan stops at the larger of the
  // new end and the old end shifted by the splice.
  const int last =
      std::max(LastUsedRow(after), LastUsedRow(before) - splice.removed + splice.added);
  for (int r = 1; r <= std::min(last, kMaxProgramLines); ++r) {
    if (r >= splice.at && r < splice.at + splice.added) continue;
    // Rows after the inserted block map back by the splice's net shift: with at 3, removed 1 and
    // added 2, row 6 came from row 5.
    const int was = r < splice.at ? r : r - splice.added + splice.removed;
    if (auto edit = EditBetween(r, RowOf(before, was), after[r])) change.edits.push_back(*edit);
  }
  // A change with no splice rows takes its first edited row as its current line.
  if (change.removed.empty() && change.added.empty() && !change.edits.empty())
    change.line = change.edits.front().row;
  return change;
}

void ApplyChange(ProgramTable& table, const ProgramChange& change) {
  Replace(table, change.at, static_cast<int>(change.removed.size()), change.added);
  for (const RowEdit& edit : change.edits) Put(table, edit, true);
}

void RevertChange(ProgramTable& table, const ProgramChange& change) {
  for (const RowEdit& edit : change.edits) Put(table, edit, false);
  Replace(table, change.at, static_cast<int>(change.added.size()), change.removed);
}

void ProgramHistory::Record(ProgramChange change) {
  for (const ProgramChange& dropped : undone_) rows_ -= dropped.Rows();
  undone_.clear();
  rows_ += change.Rows();
  done_.push_back(std::move(change));
  // Past kKeptChanges, older steps go while the stored rows exceed kKeptRows, and kMostChanges
  // caps the count in every case.
  while (done_.size() > kMostChanges || (done_.size() > kKeptChanges && rows_ > kKeptRows)) {
    rows_ -= done_.front().Rows();
    done_.pop_front();
  }
}

const ProgramChange* ProgramHistory::Undo(ProgramTable& table) {
  if (done_.empty()) return nullptr;
  RevertChange(table, done_.back());
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  return &undone_.back();
}

const ProgramChange* ProgramHistory::Redo(ProgramTable& table) {
  if (undone_.empty()) return nullptr;
  ApplyChange(table, undone_.back());
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  return &done_.back();
}

}  // namespace tqr
