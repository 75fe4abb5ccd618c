/*
 * Gives ProgramLine columns by number, maps a float line number to a table row, counts lines and
 * parses parameter text into a number.
 */
#include "program/program_table.h"

#include <cctype>
#include <cstdlib>

namespace tqr {

std::string& ProgramLine::Field(int column) {
  switch (column) {
    case 1:
      return Mnemonic;
    case 2:
      return Param1;
    case 3:
      return Param2;
    case 4:
      return Comment;
    default:
      // Any column other than 1 to 4 returns BoardOffset.
      return BoardOffset;
  }
}

const std::string& ProgramLine::Field(int column) const {
  return const_cast<ProgramLine*>(this)->Field(column);
}

int TableRow(float line) {
  // The negated test also rejects NaN, and 3.7 gives row 3.
  if (!(line >= 1 && line < kMaxProgramLines + 1)) return 0;
  return static_cast<int>(line);
}

const ProgramLine& LineAt(const ProgramTable& table, float line) {
  static const ProgramLine kNoLine{};
  const int row = TableRow(line);
  return row != 0 ? table[row] : kNoLine;
}

void ClearBreakpoints(ProgramTable& table) {
  for (ProgramLine& line : table.rows) line.Breakpoint = false;
}

int LineCount(const ProgramTable& table) {
  int n = 0;
  while (n < kMaxProgramLines && !table[n + 1].Mnemonic.empty()) ++n;
  return n;
}

float TextValue(std::string_view text) {
  // Blanks anywhere are ignored, as the parameter fields were typed by hand.
  std::string squeezed;
  for (char ch : text)
    if (ch != ' ') squeezed += ch;
  std::string number;
  size_t i = 0;
  const size_t n = squeezed.size();
  auto digit = [&](size_t k) {
    return k < n && std::isdigit(static_cast<unsigned char>(squeezed[k]));
  };
  if (i < n && (squeezed[i] == '+' || squeezed[i] == '-')) number += squeezed[i++];
  size_t digits = 0;
  while (digit(i)) number += squeezed[i++], ++digits;
  if (i < n && squeezed[i] == '.') {
    number += squeezed[i++];
    while (digit(i)) number += squeezed[i++], ++digits;
  }
  // Text with no digit, such as "-" or ".", gives 0.
  if (digits == 0) return 0;
  // A D exponent is rewritten as E for strtod, and an exponent letter without digits is dropped,
  // so "2E" reads as 2 and "1.5D2" as 150.
  if (i < n &&
      (squeezed[i] == 'E' || squeezed[i] == 'e' || squeezed[i] == 'D' || squeezed[i] == 'd')) {
    size_t k = i + 1;
    std::string exponent = "E";
    if (k < n && (squeezed[k] == '+' || squeezed[k] == '-')) exponent += squeezed[k++];
    if (digit(k)) {
      while (digit(k)) exponent += squeezed[k++];
      number += exponent;
    }
  }
  return static_cast<float>(std::strtod(number.c_str(), nullptr));
}

}  // namespace tqr
