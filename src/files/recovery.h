#pragma once
// Nothing lost when the station is ended from outside (a hangup, SIGTERM, Ctrl-C): a
// program changed since it was last loaded or saved is written to RECOVER.TQ7.

#include <functional>
#include <string>
#include <string_view>

#include "station/station.h"

namespace tqr {

inline constexpr std::string_view kRecoveryFileName = "RECOVER.TQ7";

// Notes the program in memory as the one kept on disk (start-up, a load, a save).
void KeepProgram(Station& st);
// Whether a save would now write anything other than the program last kept.
bool ProgramChanged(const Station& st);
// When the program changed, writes it to RECOVER.TQ7 in the working directory the
// way a save writes (a whole new file or none) and returns a line for the operator
// naming the file, or saying that it could not be written; "" when nothing changed.
std::string RecoverProgram(Station& st);
// What `program` (the program's own name) does as it ends from outside: recovers the
// program and gives back RecoverProgram's line after the program's name, or "".
std::function<std::string()> RecoveryOnEnding(Station& st, std::string_view program);

}  // namespace tqr
