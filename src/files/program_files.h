#pragma once
// Program files (".TQ7"): saving and loading from main mode.

#include <filesystem>

#include "shell/station.h"

namespace tqr {

// F4 of main mode: lists the program files, asks for a name (8 characters at most,
// ".TQ7" appended) and writes the program. The old file of that name is replaced
// only by a completely written new one.
Next SaveProgram(Station& st);
// F5 of main mode: lists the program files, asks for a name (".TQ7" appended) and
// reads that file. The program becomes exactly the file's rows, and only when the
// whole file was read; otherwise it stays as it was and the load route is taken.
Next LoadProgram(Station& st);

// Writes `table` to `path` as a save does: the old file is replaced only by a
// completely written new one. False when it could not be written.
bool WriteProgramFile(const std::filesystem::path& path, const ProgramTable& table);

}  // namespace tqr
