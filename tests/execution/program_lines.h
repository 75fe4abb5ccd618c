#pragma once
// Programs for tests: a line from its fields, and rows 1, 2, ... of a table from lines.

#include <string>
#include <utility>
#include <vector>

#include "program/command_set.h"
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

// A line of `command` whose parameters are what its entry dialog accepts: a number 1,
// a pattern that matches any inputs, line 2, axis A.
inline Line SampleLine(const Command& command) {
  auto sample = [](const Param& param) -> std::string {
    switch (param.kind) {
      case ParamKind::kNumber:
        return "1";
      case ParamKind::kPattern:
        return "XXXXXX";
      case ParamKind::kLine:
        return "2";
      case ParamKind::kAxes:
        return "A";
      case ParamKind::kNone:
        break;
    }
    return "";
  };
  return Line(std::string(command.mnemonic), sample(command.params[0]), sample(command.params[1]));
}

}  // namespace tqr::testing
