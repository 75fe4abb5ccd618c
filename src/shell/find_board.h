#pragma once
// Finding the card at start-up, the dialog for another address, and resetting its
// axes to their defaults.

#include "station/station.h"

namespace tqr {

// Tests BaseAddress, lets the operator type other addresses while nothing answers;
// returns the detection code. Before a test the axes get the stop writes of a reset,
// since an axis busy with a move or half-way through a command would not answer.
float FindBoard(Station& st);
// Resets the axes that DetectionCode names: 1 axis A, any other code both axes.
void ResetAxesAtStart(Station& st);

}  // namespace tqr
