#include "files/listing.h"

// Placeholder until the printed listing lands.
namespace tqr {
Next PrintListing(Station&) {
  return Next::Stay;
}
}  // namespace tqr
