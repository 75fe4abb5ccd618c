#pragma once
// Program files (".TQ7"): saving and loading from main mode.

#include <filesystem>

#include "files/atomic_write.h"
#include "station/station.h"

namespace tqr {

// F4 of main mode: lists the program files, asks for a name (8 characters at most,
// ".TQ7" appended) and writes the program. The old file of that name is replaced
// only by a completely written new one; a symbolic link of that name keeps pointing
// at its file, which gets the program. A write that fails says "NOT SAVED" and why,
// then main mode with the program as it was.
Next SaveProgram(Station& st);
// The same, with the file system calls of the save made through `files`.
Next SaveProgram(Station& st, FileSystem& files);
// F5 of main mode: lists the program files, asks for a name (".TQ7" appended) and
// reads that file. The program becomes exactly the file's rows, and only when the
// whole file was read; otherwise it stays as it was and the load route is taken.
Next LoadProgram(Station& st);

// Reads the program file at `path` into `table` (a fresh one): false when it is not a
// regular file, cannot be read, is too large, or is not whole (see ReadProgramFile;
// a file without a single row is no program file either).
bool ReadProgramFromFile(const std::filesystem::path& path, ProgramTable& table);

}  // namespace tqr
