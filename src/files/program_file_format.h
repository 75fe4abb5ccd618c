#pragma once
// The text form of a program file: five double-quoted fields per line, commas between
// them, CR LF after each line. Pure functions, no file system.

#include <cstddef>
#include <string>
#include <string_view>

#include "program/program_table.h"

namespace tqr {

// The file text of a program: row 1 always, then every following row up to the first
// empty Mnemonic. An empty program gives one line of five empty fields.
std::string ProgramFileText(const ProgramTable& table);

enum class ProgramFileRead {
  Complete,     // every row was read whole, and there was at least one
  Empty,        // nothing but blanks and line ends: never written, so a damaged file
  RanOut,       // the data ended before one of a row's five fields began
  TooManyRows,  // more rows than the table holds
};

// Reads file text into `table`, row 1 on, as a stream of fields five to a row: line
// ends do not re-align the rows, and commas and line ends inside quotes belong to the
// text. CR LF, a lone CR and a lone LF are each one line end. Text behind a closing
// quote up to the next comma or line end is dropped. Empty (or blank) lines at the
// very end are the end of the file. One pass over the text, whatever its shape.
// `rows` gets the number of rows read whole.
// Rows are written into `table` as they are read; callers hand in a fresh table.
ProgramFileRead ReadProgramFile(std::string_view text, ProgramTable& table, int* rows = nullptr);

// A file larger than this is not a program file; it is refused unread.
inline constexpr std::size_t kMaxProgramFileBytes = 16 * 1024 * 1024;

}  // namespace tqr
