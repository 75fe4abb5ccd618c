#include "program/jump_follow.h"

#include <algorithm>
#include <optional>
#include <string>

#include "program/command_set.h"

namespace tqr {
namespace {

// The line a parameter names when it is a whole number of digits alone; any other
// text (a fraction, a sign, letters) is left as it stands.
std::optional<int> WholeLine(const std::string& text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

// Calls `move(line, target)` for the jump parameter of every line of the program
// but those from `skip_from` to `skip_to`; `move` returns the new target or the same.
template <class Move>
int FollowJumps(ProgramTable& table, int lines, int skip_from, int skip_to, Move move) {
  int changed = 0;
  const int last = std::min(LineCount(table), kMaxProgramLines);
  for (int n = 1; n <= last; ++n) {
    if (n >= skip_from && n <= skip_to) continue;
    const int field = LineParamField(LineOp(table[n]));
    if (field == 0) continue;
    std::string& param = table[n].Field(field);
    const std::optional<int> target = WholeLine(param);
    if (!target || *target < 1 || *target > lines) continue;
    const int moved = move(table[n], *target);
    if (moved == *target) continue;
    param = std::to_string(moved);
    ++changed;
  }
  return changed;
}

}  // namespace

int FollowInsertedLines(ProgramTable& table, int at, int count, int lines) {
  return FollowJumps(table, lines, at, at + count - 1, [&](ProgramLine&, int target) {
    return target >= at ? target + count : target;
  });
}

int FollowDeletedLine(ProgramTable& table, int at, int lines) {
  return FollowJumps(table, lines, 0, -1, [&](ProgramLine& line, int target) {
    if (target == at) line.TargetDeleted = true;
    return target > at ? target - 1 : target;
  });
}

std::string JumpsFollowedText(int count) {
  if (count == 0) return "";
  if (count == 1) return "1 JUMP FOLLOWED ITS LINE";
  return std::to_string(count) + " JUMPS FOLLOWED THEIR LINES";
}

}  // namespace tqr
