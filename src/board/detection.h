#pragma once
// Finding the card at start-up and resetting its axes.

#include "shell/station.h"

namespace tqr {

// Tests BaseAddress, lets the operator type other addresses while nothing answers;
// returns the detection code (0 none, 1 axis A, 2 both, 99 axis B).
float FindBoard(Station& st);
// Resets the axes that DetectionCode names to their default parameters.
void ResetAxesAtStart(Station& st);

}  // namespace tqr
