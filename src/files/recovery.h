#pragma once
// Nothing lost when the station ends with a changed program (F9, F10, a hangup,
// SIGTERM, Ctrl-C): the program is written to RECOVER.TQ7, and earlier rescues move
// aside instead of being overwritten.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "station/station.h"

namespace tqr {

inline constexpr std::string_view kRecoveryFileName = "RECOVER.TQ7";
// RECOVER1.TQ7 (the one before the newest) to RECOVER9.TQ7; an older one is dropped.
inline constexpr int kOlderRescues = 9;

// Notes the program in memory as the one kept on disk (start-up, a load, a save).
void KeepProgram(Station& st);
// Whether the operator changed the program since it was last kept: edits and loads
// count, the offsets a download writes into the rows do not.
bool ProgramChanged(const Station& st);
// When the program changed, writes it to RECOVER.TQ7 the way a save writes (a whole
// new file or none), after moving an earlier RECOVER.TQ7 to RECOVER1.TQ7 (and that
// one on to RECOVER2.TQ7, and so on). Tried in the working directory, then where it
// cannot be written in `fallback` (the home folder; none when empty). Returns a line
// for the operator naming the file, the rescues moved aside and a folder that could
// not be written, or saying that the program is lost; "" when nothing changed.
// `lost` (when given) says whether nothing could be written.
std::string RecoverProgram(Station& st, const std::filesystem::path& fallback,
                           bool* lost = nullptr);
// The same with the home folder of $HOME as the fallback.
std::string RecoverProgram(Station& st);
// What `program` (the program's own name) does as it ends: recovers the program and
// gives back RecoverProgram's line after the program's name, or "". `lost` (when
// given) becomes true when the changed program could be written nowhere, so that the
// program can end with a status that says so.
std::function<std::string()> RecoveryOnEnding(Station& st, std::string_view program,
                                              bool* lost = nullptr);

}  // namespace tqr
