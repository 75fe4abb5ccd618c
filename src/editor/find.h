#pragma once
// Ways to a line in a long program: find by text and go to a line number.

#include "station/station.h"

namespace tqr {

// "/": asks for a text and moves to the next line holding it.
Next FindText(Station& st);
// N: the last find again from the current line (without one, as "/").
Next FindNext(Station& st);
// G: asks for a line number and makes it the current line.
Next GoToLine(Station& st);

}  // namespace tqr
