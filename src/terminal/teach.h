#pragma once
// Teach-in: "T" in terminal mode writes the axes' current positions into the program
// at its current line, as the lines that take the axes there when the program runs.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "program/program_table.h"
#include "station/station.h"
#include "terminal/jog.h"

namespace tqr {

// One axis as the station knows it.
struct TaughtAxis {
  bool known = true;
  float position = 0;  // steps
};

struct Teaching {
  std::vector<ProgramLine> lines;
  std::array<std::string, 2> not_taught;  // axis A, axis B: why not, empty when taught
};

// The lines that bring the known axes (A, B) to their positions, one POS, GO and FNSH
// per axis (one for both at the same position), where the program's axis choice is
// `choice` ("A", "B", "AB", "" for none): an AXIS line only where the axes addressed
// change, and the choice as it was at the end.
Teaching TeachLines(const std::array<TaughtAxis, 2>& axes, std::string_view choice);
// The axis choice in force at `line`: that of the nearest AXIS line above it, else the
// terminal's (a run from the PC starts with it). "A", "B", "AB" or "".
std::string AxisChoiceAt(const Station& st, int line);
// Inserts `lines` at the current line as insert mode does (the lines from there move
// down with their breakpoints, the current line with them, and the jumps that name
// them follow: how many in `followed`), as one step to undo; the first line written,
// or 0 when the table has no room for them.
int InsertTaughtLines(Station& st, std::span<const ProgramLine> lines, int* followed = nullptr);
// "T": teaches the current positions and says in the jog box what was written.
void Teach(Station& st, JogState& jog);

}  // namespace tqr
