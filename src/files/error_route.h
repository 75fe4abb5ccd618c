#pragma once
// Where file and printer failures go: the one ErrorRoute in force.

#include <string>

#include "station/station.h"

namespace tqr {

// Handles a failure by the route in force and says what the caller does next:
//   Load        "NO PROGRAM FILES FOUND" and under it `detail` (the file and why it
//               could not be loaded) when given, waits for a key, redraws; main mode.
//   SaveListing "no program files found" under the listing; the caller carries on (Stay).
//   MainMode    no message, no redraw; main mode.
//   General, None  "ERROR" at the cursor and the bell, waits for a key, redraws;
//               main mode with the program in memory intact. (These once ended
//               the whole program and lost the work in memory.)
Next TakeErrorRoute(Station& st, const std::string& detail = "");

// A failure that belongs to no file flow (the printer): "ERROR", then on the next
// line `reason` when there is one (the spooler's own complaint), the bell, a key, the
// screen redrawn; main mode. The file routes' texts would name the wrong fault, and
// the main-mode route would leave a cleared screen with the failure unseen.
Next ReportFailure(Station& st, const std::string& reason = "");

// A save that could not write its file: "NOT SAVED: " and the reason in the bottom
// rows, the bell, "PRESS ANY KEY TO CONTINUE", the key, the screen redrawn; main mode.
// Without a word the operator would believe the program saved and might quit.
Next ReportNotSaved(Station& st, const std::string& reason);

}  // namespace tqr
