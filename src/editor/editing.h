#pragma once
// Insert and add modes, deleting the current line, changing it in place. Each is one
// step to undo; inserting and deleting renumber the jumps so they keep their lines.

#include "station/station.h"

namespace tqr {

// F1: opens a blank line at the current line and keeps inserting until Esc or Enter.
Next InsertMode(Station& st);
// F2: appends behind the last line until Esc or Enter.
Next AddMode(Station& st);
// F3: deletes the current line; jumps follow their lines.
void DeleteLine(Station& st);
// E: the current line's entry dialog with its values standing as typed answers.
Next EditLine(Station& st);
// Removes the current line (the lines behind move up) and redraws the screen; the
// jumps stay as they are.
void RemoveLine(Station& st);

}  // namespace tqr
