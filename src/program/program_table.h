#pragma once
// The program in memory: 1001 rows of five text fields, and the helpers that read it.

#include <array>
#include <string>
#include <string_view>

namespace tqr {

struct ProgramLine {
  std::string Mnemonic;     // the command, upper case, or empty
  std::string Param1;       // as typed
  std::string Param2;       // as typed; INPT, LOOP and UNTL only
  std::string Comment;      // at most 24 characters
  std::string BoardOffset;  // " <offset>" written by the download, else empty
  // A host run stops before carrying out this line. Not one of the fields: program
  // files do not carry it, and a loaded or cleared program has none.
  bool Breakpoint = false;
  // The line this line's jump named was deleted; the jump kept its number. Not one of
  // the fields either: the checks name it until the line is entered again.
  bool TargetDeleted = false;

  // Fields by column, 1 to 5.
  std::string& Field(int column);
  const std::string& Field(int column) const;
  bool operator==(const ProgramLine&) const = default;
};

inline constexpr int kMaxProgramLines = 1000;

// Rows 0 to 1000; row 0 is never part of the program.
struct ProgramTable {
  std::array<ProgramLine, kMaxProgramLines + 1> rows{};

  ProgramLine& operator[](int line) { return rows[line]; }
  const ProgramLine& operator[](int line) const { return rows[line]; }
};

// The row that a line number names, 1 to 1000, or 0 when it names none (a line
// number is a real and may hold anything a jump target was given).
int TableRow(float line);
// The row that a line number names, or an empty line where it names none.
const ProgramLine& LineAt(const ProgramTable& table, float line);

// Takes every breakpoint off the table.
void ClearBreakpoints(ProgramTable& table);

// Number of consecutive rows from row 1 whose Mnemonic is not empty (at most 1000).
int LineCount(const ProgramTable& table);

// A parameter read as a number: blanks ignored, optional sign, digits, optional
// point and exponent; reading stops at the first other character; no number is 0.
float TextValue(std::string_view text);

}  // namespace tqr
