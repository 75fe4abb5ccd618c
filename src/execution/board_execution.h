#pragma once
// Starting the downloaded program on the card, and clearing the program table.

#include "station/station.h"

namespace tqr {

// Option menu F7: asks for axis A, B or both ("AB"), sends "R" and 0 to each chosen
// axis and shows "PROGRAM EXECUTED" until the option-menu keys replace it.
Next ExecuteOnBoard(Station& st);
// Option menu F3: after "Y" or "y" empties rows 1 to N + 1 and makes line 1 current;
// the card keeps its program. The whole screen is redrawn either way.
Next ClearProgram(Station& st);

}  // namespace tqr
