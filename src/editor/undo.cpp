#include "editor/undo.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "station/frame.h"
#include "station/list_view.h"
#include "station/program_changes.h"

namespace tqr {
namespace {

// The changed line made current, the list moved as a cursor movement would, and the
// message row naming the change.
void ShowChange(Station& st, const ProgramChange* change, std::string_view done,
                std::string_view none) {
  if (change == nullptr) {
    ShowMessage(st, none);
    return;
  }
  const float shown = st.CurrentLine;
  const int count = LineCount(st.ProgramTable);
  st.CurrentLine = static_cast<float>(std::clamp(change->line, 1, std::max(count, 1)));
  MoveWindowRow(st, shown);
  DrawProgramList(st);
  ShowMessage(st, std::string(done) + change->label);
}

}  // namespace

Next UndoChange(Station& st) {
  ShowChange(st, st.History.Undo(st.ProgramTable), "UNDONE: ", "NOTHING TO UNDO");
  return Next::Stay;
}

Next RedoChange(Station& st) {
  ShowChange(st, st.History.Redo(st.ProgramTable), "REDONE: ", "NOTHING TO REDO");
  return Next::Stay;
}

}  // namespace tqr
