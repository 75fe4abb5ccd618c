#pragma once
// Program files (".TQ7"): saving and loading from main mode.

#include <filesystem>
#include <memory>
#include <string>

#include "files/atomic_write.h"
#include "station/station.h"

namespace tqr {

// F4 of main mode: lists the program files, asks for a name (8 characters at most,
// ".TQ7" appended unless typed, in any case) and writes the program. The old file of that name is
// replaced only by a completely written new one; a symbolic link of that name keeps pointing at its
// file, which gets the program. A write that fails says "NOT SAVED" and why, then main mode with
// the program as it was.
Next SaveProgram(Station& st);
// The same, with the file system calls of the save made through `files`.
Next SaveProgram(Station& st, FileSystem& files);
// F5 of main mode: lists the program files, asks for a name and reads that file as
// ReadNamedProgram finds it. The program becomes exactly the file's rows, and only when
// the whole file was read; otherwise it stays as it was and the load route is taken,
// naming the file and the reason in upper case.
Next LoadProgram(Station& st);

// The program file a name gives, read: NAME or NAME.TQ7 (".TQ7" added unless typed, in
// any case), in the directory the name gives (relative to `directory`, which is the
// current one when empty) or in `directory`, matched without regard to case where that
// file does not exist (see ProgramFileToLoad). Null when it cannot be read, with the
// file as named and the reason in `why`: "SUB/JUNK.TQ7: not a program file (line 1)".
std::unique_ptr<ProgramTable> ReadNamedProgram(const std::filesystem::path& directory,
                                               const std::string& name, std::string* why);

// The file name for a typed program name: the name and ".TQ7", where a ".TQ7" typed
// in any case is not doubled; false when the name would leave the directory (a '/').
bool ProgramFileName(const std::string& name, std::string* file);
// The file that loading `file` (a ProgramFileName) reads in `directory`: that file, or
// when nothing of that name exists, the one entry whose name matches it without regard
// to case ("DEMO.TQ7" loads a saved "demo.TQ7"). With none or several, `file` itself,
// and `why` (when given) says what was found.
std::filesystem::path ProgramFileToLoad(const std::filesystem::path& directory,
                                        const std::string& file, std::string* why = nullptr);

// Reads the program file at `path` into `table` (a fresh one): false when it is not a
// regular file, cannot be read, is too large, or is not whole (see ReadProgramFile;
// a file without a single row is no program file either), with the reason in `why`
// (when given) as one lower-case clause: "no such file or directory".
bool ReadProgramFromFile(const std::filesystem::path& path, ProgramTable& table,
                         std::string* why = nullptr);

}  // namespace tqr
