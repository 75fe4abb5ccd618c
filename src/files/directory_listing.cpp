/*
 * Finds the program files in a directory and prints them as fixed-width cells. ListProgramFiles
 * collects the matching names without their extension, sorted; ListingCell pads each name into a
 * cell; WriteDirectoryListing prints the path, then the cells, starting a new line when the next
 * cell would not fit, then the free space.
 */
#include "files/directory_listing.h"

#include <algorithm>
#include <system_error>

namespace tqr {
namespace {

constexpr size_t kNameWidth = 8;
constexpr size_t kExtensionWidth = 4;

}  // namespace

bool ListProgramFiles(const std::filesystem::path& directory,
                      std::vector<ProgramFileEntry>* entries) {
  namespace fs = std::filesystem;
  entries->clear();
  std::error_code ec;
  // An empty path means the working directory.
  fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, ec);
  if (ec) return false;
  // A failing step sets `ec`, which ends the loop and makes the call return false with whatever
  // entries were already collected.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A name that is only the extension, with nothing before it, is skipped.
    if (name.size() <= kProgramFileExtension.size() || !name.ends_with(kProgramFileExtension))
      continue;
    // A separate error code, so a failed type query only marks the entry as no directory and does
    // not end the listing.
    std::error_code type_ec;
    entries->push_back(
        {name.substr(0, name.size() - kProgramFileExtension.size()), it->is_directory(type_ec)});
  }
  if (ec) return false;
  std::sort(entries->begin(), entries->end(),
            [](const ProgramFileEntry& a, const ProgramFileEntry& b) { return a.name < b.name; });
  return true;
}

std::string ListingCell(const ProgramFileEntry& entry) {
  std::string cell = entry.name;
  if (cell.size() < kNameWidth) cell.append(kNameWidth - cell.size(), ' ');
  cell += kProgramFileExtension;
  // Pads the extension to 4 characters; with ".TQ7" this adds no blanks.
  cell.append(kExtensionWidth - kProgramFileExtension.size(), ' ');
  cell += entry.directory ? "<DIR> " : "      ";
  return cell;
}

bool WriteDirectoryListing(Screen& screen, const std::filesystem::path& directory) {
  screen.Color(kGreen, kBlack);
  screen.Print(directory.string());
  screen.EndLine();
  std::vector<ProgramFileEntry> entries;
  if (!ListProgramFiles(directory, &entries) || entries.empty()) return false;
  std::error_code ec;
  const std::filesystem::space_info space =
      std::filesystem::space(directory.empty() ? std::filesystem::path(".") : directory, ec);
  // A failure to read the free space returns false before any cell is printed, after the path
  // line.
  if (ec) return false;
  for (const ProgramFileEntry& entry : entries) {
    const std::string cell = ListingCell(entry);
    // Never breaks at column 1, so a cell wider than a row still prints.
    if (screen.Col() > 1 && screen.Col() - 1 + static_cast<int>(cell.size()) > Screen::kCols)
      screen.EndLine();
    screen.Print(cell);
  }
  screen.EndLine();
  // Whole bytes: a free space of gigabytes is no number for a short real.
  screen.Print(" ");
  screen.Print(std::to_string(space.available));
  screen.Print(" Bytes free");
  screen.EndLine();
  return true;
}

}  // namespace tqr
