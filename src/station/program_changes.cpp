/*
 * Makes each program edit one undo step by comparing a snapshot, taken when the recorder is built,
 * against the program at Record time, so the recorder must be built before the edit. Also writes
 * notices on row 18.
 */
#include "station/program_changes.h"

#include <string>
#include <utility>

namespace tqr {
namespace {

constexpr int kMessageRow = 18;
constexpr int kMessageWidth = 52;  // columns 1 to 52, left of the editor menu

void PrintMessageRow(Station& st, std::string text) {
  // Padding to 52 columns blanks any longer text shown before; longer text is cut.
  text.resize(kMessageWidth, ' ');
  Screen& s = st.console;
  s.Color(kBrightWhite, kBlue);
  s.Locate(kMessageRow, 1);
  s.Print(text);
  s.EndLine();
}

}  // namespace

ChangeRecorder::ChangeRecorder(const Station& st)
    : before_(std::make_unique<ProgramTable>(st.ProgramTable)) {}

bool ChangeRecorder::Record(Station& st, std::string label, const Splice& splice, int line) {
  // Only the rows are compared, and unchanged rows record nothing.
  if (before_->rows == st.ProgramTable.rows) return false;
  ProgramChange change = DiffPrograms(*before_, st.ProgramTable, splice);
  change.label = std::move(label);
  // Zero keeps the line the diff found.
  if (line != 0) change.line = line;
  st.History.Record(std::move(change));
  return true;
}

bool ChangeRecorder::RecordWhole(Station& st, std::string label) {
  return Record(st, std::move(label), WholeProgram(*before_, st.ProgramTable), 1);
}

std::string LinesText(int first, int count) {
  if (count == 1) return "LINE " + std::to_string(first);
  return "LINES " + std::to_string(first) + "-" + std::to_string(first + count - 1);
}

void ShowMessage(Station& st, std::string_view text) {
  if (text.empty()) return;
  PrintMessageRow(st, std::string(text));
  st.MessageShown = true;
}

void ClearMessage(Station& st) {
  // Skips the redraw when the row is already blank.
  if (!st.MessageShown) return;
  PrintMessageRow(st, "");
  st.MessageShown = false;
}

}  // namespace tqr
