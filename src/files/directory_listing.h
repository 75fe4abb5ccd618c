#pragma once
// The listing of the program files in the working directory, as both file flows show it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"

namespace tqr {

inline constexpr std::string_view kProgramFileExtension = ".TQ7";

struct ProgramFileEntry {
  std::string name;  // without the extension
  bool directory = false;
};

// Entries of `directory` whose name ends in exactly ".TQ7" (upper case), sorted by
// name. False when the directory cannot be read.
bool ListProgramFiles(const std::filesystem::path& directory,
                      std::vector<ProgramFileEntry>* entries);

// One cell of the listing: the name padded to 8, ".TQ7", then 6 blanks or "<DIR> "
// (18 characters; a longer name widens its cell).
std::string ListingCell(const ProgramFileEntry& entry);

// Writes the listing at the cursor in green on black: the directory's path, the cells
// four to a line, then the free bytes and "Bytes free". When no file matches (or the
// directory cannot be read) it stops after the path line and returns false.
bool WriteDirectoryListing(Screen& screen, const std::filesystem::path& directory);

}  // namespace tqr
