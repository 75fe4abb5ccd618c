#pragma once
// Insert and add modes, deleting the current line.

#include "station/station.h"

namespace tqr {

// F1: opens a blank line at the current line and keeps inserting until Esc or Enter.
Next InsertMode(Station& st);
// F2: appends behind the last line until Esc or Enter.
Next AddMode(Station& st);
// Removes the current line (the lines behind move up) and redraws the screen.
void DeleteLine(Station& st);

}  // namespace tqr
