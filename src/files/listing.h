#pragma once
// The printed program listing.

#include "shell/station.h"

namespace tqr {

// F4 of the option menu: prints the program, then main mode starts afresh.
Next PrintListing(Station& st);

}  // namespace tqr
