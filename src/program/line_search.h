#pragma once
// Finding a line by the text it holds.

#include <string_view>

#include "program/program_table.h"

namespace tqr {

// The first line after `from` whose mnemonic, parameters or comment holds `text`
// (upper and lower case alike), going on from line 1 after the last line and ending
// with `from` itself; 0 when no line holds it or `text` is empty.
int FindLine(const ProgramTable& table, std::string_view text, int from);

}  // namespace tqr
