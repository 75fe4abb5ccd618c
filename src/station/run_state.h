#pragma once
// A run from the PC waiting at a break or a hold, ended from outside it: an edit, a
// load, a clear, a stop key or the card stop.

#include "station/station.h"

namespace tqr {

// Whether a run waits at a break or a hold for "C".
bool RunWaiting(const Station& st);
// Ends a waiting run: kStopped (a stop key, the card stop) notes where it stopped;
// kIdle (the program changed) leaves nothing to tell. Nothing happens when no run waits.
void EndWaitingRun(Station& st, RunPhase phase);

}  // namespace tqr
