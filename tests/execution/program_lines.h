#pragma once
// Programs for tests: a line from its fields, and rows 1, 2, ... of a table from lines.

#include <string>
#include <utility>
#include <vector>

#include "program/program_table.h"

namespace tqr::testing {

// One program line from its fields.
struct Line {
  Line(std::string m, std::string p1 = "", std::string p2 = "")
      : mnemonic(std::move(m)), param1(std::move(p1)), param2(std::move(p2)) {}
  std::string mnemonic;
  std::string param1;
  std::string param2;
};

// Rows 1, 2, ... of the table become the lines; the rest stays as it is.
inline void Fill(ProgramTable& table, const std::vector<Line>& lines) {
  int n = 1;
  for (const Line& line : lines) table[n++] = {line.mnemonic, line.param1, line.param2, "", ""};
}

}  // namespace tqr::testing
