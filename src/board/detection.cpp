#include "board/detection.h"

// Placeholder until card detection lands.
namespace tqr {
float FindBoard(Station&) {
  return 0;
}
void ResetAxesAtStart(Station&) {}
}  // namespace tqr
