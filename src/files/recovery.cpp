/*
 * Keeps the program text as last saved or loaded and, when a changed program would otherwise be
 * lost, writes it to a recovery file. KeepProgram records the text, and ProgramChanged compares
 * against it while ignoring board offsets. RecoverProgram tries the working directory, then a
 * fallback, moving older recovery files one age on before each write.
 */
#include "files/recovery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "files/atomic_write.h"
#include "files/program_file_format.h"

namespace tqr {
namespace {

namespace fs = std::filesystem;

// The program as the operator made it: without the offsets a download writes, which
// change no line the operator would lose.
std::string EditedText(const ProgramTable& table) {
  ProgramTable edited = table;
  // Cleared on a copy, so the station's table keeps its offsets; a program that differs only in
  // offsets compares equal to the kept text.
  for (ProgramLine& row : edited.rows) row.BoardOffset.clear();
  return ProgramFileText(edited);
}

std::string RescueName(int age) {
  if (age == 0) return std::string(kRecoveryFileName);
  return "RECOVER" + std::to_string(age) + ".TQ7";
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// Moves RECOVER.TQ7 and its elders one age on, the oldest dropped; returns how many
// moved, so that the operator can be told where they went.
int MoveOlderRescuesAside(const fs::path& directory) {
  int newest_free = 0;  // the lowest age whose file must move
  // Counts the run of regular files from age 0 upward: with ages 0 and 1 present and kOlderRescues
  // at 3, newest_free ends at 2, so age 1 moves to 2 and age 0 moves to 1.
  while (newest_free <= kOlderRescues && IsRegularFile(directory / RescueName(newest_free)))
    ++newest_free;
  if (newest_free == 0) return 0;
  // When every age is taken, the rename into kOlderRescues replaces the file there, which drops
  // the oldest.
  const int top = newest_free > kOlderRescues ? kOlderRescues : newest_free;
  int moved = 0;
  // Oldest first, so no rename lands on a file not yet moved; a failed rename ends the chain, and
  // `moved` counts only the renames done.
  for (int age = top; age >= 1; --age) {
    const fs::path from = directory / RescueName(age - 1);
    if (std::rename(from.c_str(), (directory / RescueName(age)).c_str()) != 0) break;
    ++moved;
  }
  return moved;
}

fs::path HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? fs::path(home) : fs::path();
}

std::string MovedNote(int moved) {
  if (moved == 0) return "";
  if (moved == 1) return "; the earlier one is now " + RescueName(1);
  return "; earlier ones are now " + RescueName(1) + " to " + RescueName(moved);
}

}  // namespace

void KeepProgram(Station& st) {
  st.KeptProgram = EditedText(st.ProgramTable);
}

bool ProgramChanged(const Station& st) {
  return EditedText(st.ProgramTable) != st.KeptProgram;
}

std::string RecoverProgram(Station& st, const fs::path& fallback, bool* lost) {
  if (lost != nullptr) *lost = false;
  if (!ProgramChanged(st)) return "";
  // The recovery text keeps the board offsets, unlike the comparison.
  const std::string text = ProgramFileText(st.ProgramTable);
  const std::string name(kRecoveryFileName);
  std::string failures;  // each file that could not be written, and why
  for (const fs::path& directory : {st.WorkingDirectory, fallback}) {
    // An empty fallback, as HomeFolder gives when HOME is unset, is skipped.
    if (directory.empty()) continue;
    const int moved = MoveOlderRescuesAside(directory);
    std::string reason;
    if (WriteFileAtomically(directory, name, text, &reason)) {
      std::string note = "the changed program was not saved; it is kept in " +
                         (directory / name).string() + MovedNote(moved);
      if (!failures.empty()) note += " (not writable: " + failures + ")";
      return note;
    }
    std::transform(reason.begin(), reason.end(), reason.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    failures += (failures.empty() ? "" : "; ") + (directory / name).string() + ": " + reason;
  }
  if (lost != nullptr) *lost = true;
  return "the changed program could not be written (" + failures + "); it is lost";
}

std::string RecoverProgram(Station& st) {
  return RecoverProgram(st, HomeFolder());
}

std::function<std::string()> RecoveryOnEnding(Station& st, std::string_view program, bool* lost) {
  // Holds `st` and `lost` by reference and pointer, so both must outlive the returned function;
  // the program name is copied.
  return [&st, name = std::string(program), lost] {
    const std::string note = RecoverProgram(st, HomeFolder(), lost);
    return note.empty() ? note : name + ": " + note;
  };
}

}  // namespace tqr
