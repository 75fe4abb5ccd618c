#pragma once
// Program files (".TQ7"): saving and loading from main mode.

#include "shell/station.h"

namespace tqr {

// F4 of main mode.
Next SaveProgram(Station& st);
// F5 of main mode.
Next LoadProgram(Station& st);

}  // namespace tqr
