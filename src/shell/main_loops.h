#pragma once
// Start-up, the main-mode and option-menu key loops, and quitting.

#include "station/station.h"

namespace tqr {

// Start-up up to the first screen: empty program, board search and reset, axis
// defaults, the whole screen drawn.
void StartUp(Station& st);
// One pass after another until an operation leaves main mode: returns
// Next::OptionMenu (F6) or Next::Quit (F9, F10).
Next MainModeLoop(Station& st);
// Returns Next::MainMode when main mode starts (afresh), Next::Quit on F9 or F10.
Next OptionMenuLoop(Station& st);
// White on black, screen cleared; nothing saved, the board not told.
void Quit(Station& st);
// Start-up, then the loops until the operator quits.
void RunStation(Station& st);

}  // namespace tqr
