#pragma once
// The axis status box: the values the station holds for each axis, never read back
// from the card.

#include <string>

#include "station/station.h"

namespace tqr {

// `value` rounded to a whole number (halves to even, as the card is sent them) and
// right-aligned in `width` characters; a value too wide comes out in full behind "%".
std::string PictureNumber(double value, int width);
// Clears the screen in the colours in force, then draws "TERMINAL MODE" and the box
// with both axes' speeds, ramps, index count with its direction sign and position.
void DrawAxisStatus(Station& st);

}  // namespace tqr
