#pragma once
// Finding the card at start-up (first at the settings' address), the dialog for another
// address, and resetting its axes to their defaults and the settings' start values.

#include "station/station.h"

namespace tqr {

// Tests BaseAddress, lets the operator type other addresses while nothing answers;
// returns the detection code. Before a test the axes get the stop writes of a reset,
// since an axis busy with a move or half-way through a command would not answer.
float FindBoard(Station& st);
// Resets the axes that DetectionCode names: 1 axis A, any other code both axes. The
// start values the settings give for an axis follow its reset when the axis took it.
void ResetAxesAtStart(Station& st);
// What the station holds for axis `axis` (1 A, 2 B) after start-up: the defaults, with
// the settings' start values in their place. Axis A starts enabled.
AxisSettings AxisAtStart(const Station& st, int axis);

}  // namespace tqr
