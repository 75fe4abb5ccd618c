#include "files/program_files.h"

// Placeholder until program files land.
namespace tqr {
Next SaveProgram(Station&) {
  return Next::Stay;
}
Next LoadProgram(Station&) {
  return Next::Stay;
}
}  // namespace tqr
