#pragma once
// The printed program listing.

#include <string>

#include "station/station.h"

namespace tqr {

// The printed text of a program: one numbered line per program line with the fields
// in 14-column print zones, each line ended by CR LF, then a form feed and CR LF.
std::string ListingText(const ProgramTable& table);

// F4 of the option menu: prints the program, then main mode starts afresh. A printer
// failure goes to the ErrorRoute in force.
Next PrintListing(Station& st);

}  // namespace tqr
