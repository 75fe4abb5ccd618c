#pragma once
// Start-up, the main-mode and option-menu key loops, and quitting.

#include <memory>

#include "station/station.h"

namespace tqr {

// Start-up up to the first screen: empty program (or `program`, loaded as F5 loads
// it), board search and reset, axis defaults, the whole screen drawn.
void StartUp(Station& st, std::unique_ptr<tqr::ProgramTable> program = nullptr);
// One pass after another until an operation leaves main mode: returns
// Next::OptionMenu (F6) or Next::Quit (F9, F10).
Next MainModeLoop(Station& st);
// Returns Next::MainMode when main mode starts (afresh), Next::Quit on F9 or F10.
Next OptionMenuLoop(Station& st);
// White on black, screen cleared; nothing saved, the board not told.
void Quit(Station& st);
// From now on a run's stop keys act at once while a run is on: ahead of the keys queued
// before them, and during the driver's long waits.
void TakeRunStopKeys(Station& st);
// Start-up (with `program` loaded, if any), then the loops until the operator quits.
void RunStation(Station& st, std::unique_ptr<tqr::ProgramTable> program = nullptr);

}  // namespace tqr
