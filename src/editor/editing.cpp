#include "editor/editing.h"

// Placeholder until the editing modes land.
namespace tqr {
Next InsertMode(Station&) {
  return Next::Stay;
}
Next AddMode(Station&) {
  return Next::Stay;
}
void DeleteLine(Station&) {}
void AdvanceWindowRow(Station& st) {
  st.WindowRow += 1;
  if (st.WindowRow > 10) st.WindowRow = 10;
}
}  // namespace tqr
