/*
 * Searches the program's lines in wrapping order for text found, without regard to case, in a
 * line's mnemonic, parameters or comment.
 */
#include "program/line_search.h"

#include <algorithm>
#include <cctype>

namespace tqr {
namespace {

bool SameLetter(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

bool Holds(std::string_view field, std::string_view text) {
  return std::search(field.begin(), field.end(), text.begin(), text.end(), SameLetter) !=
         field.end();
}

bool LineHolds(const ProgramLine& line, std::string_view text) {
  return Holds(line.Mnemonic, text) || Holds(line.Param1, text) || Holds(line.Param2, text) ||
         Holds(line.Comment, text);
}

}  // namespace

int FindLine(const ProgramTable& table, std::string_view text, int from) {
  const int count = LineCount(table);
  if (text.empty() || count == 0) return 0;
  // A `from` outside 0 to count is clamped into that range.
  const int start = std::clamp(from, 0, count);
  for (int step = 1; step <= count; ++step) {
    // Visits start+1 to count and then 1 to start, so with 5 lines and from 3 the order is 4, 5,
    // 1, 2, 3.
    const int n = (start + step - 1) % count + 1;
    if (LineHolds(table[n], text)) return n;
  }
  return 0;
}

}  // namespace tqr
