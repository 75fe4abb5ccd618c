#pragma once
// Download of the program into one axis of the card: the axis question, the offset
// numbering of the lines, the header and the translation of every line.

#include <string>
#include <string_view>
#include <vector>

#include "board/transfer.h"
#include "program/command_set.h"
#include "program/program_table.h"
#include "sim/card_view.h"
#include "station/station.h"

namespace tqr {

// Bytes of program memory one axis can address: the header and every jump offset go
// out as one byte.
inline constexpr int kProgramMemoryBytes = 256;
// The most repeats a LOOP line can carry to the card: its count goes out as one byte.
inline constexpr int kMostCardLoopTimes = 255;

// How a download sends an operand that the card may take as another value. (Patterns
// and WAIT seconds are not among them: the card halts at those lines.)
enum class SentOperand {
  kAsWritten,  // as the axis parameters send it
  kLoopCount,  // a LOOP's count (Param2) as one byte
  kWord,       // a number 0 to 65535 in two bytes, fractions rounded (POS)
};
SentOperand SentOperandOf(Op op);
// The first byte a download stores for a line of `op` (the card's command letter), or 0
// for a line that stores nothing.
char StoredLetterOf(Op op);
// Writes each line's offset in program memory into its BoardOffset (" 0", " 2", ...)
// and returns the program's size in bytes.
int NumberLines(ProgramTable& table);
// The offset a jump to `line` lands on: the BoardOffset of that row read as a number;
// 0 for a line number that names no row.
float JumpOffset(const ProgramTable& table, float line);
// The repeat count a LOOP line sends: P2 rounded as the transfer rounds it.
double CardLoopTimes(const ProgramLine& line);
// The first line (1 to N) whose LOOP count the card would take as another count (over
// kMostCardLoopTimes), or 0 for none.
int FirstLoopBeyondTheCard(const ProgramTable& table);
// The header with the last offset (`size` - 1), then every line translated into card
// commands, to axis 1 or 2; any other axis gets nothing. A link that halts at a refusal
// ends the download at the first byte not taken.
void DownloadProgram(BoardLink& link, float base, float axis, const ProgramTable& table, int size);
// Where each line that takes memory lies in it, after NumberLines: what the card panel
// names a held program's offsets by.
std::vector<ProgramLineAt> DownloadedLines(const ProgramTable& table);
// Option menu F5: asks for the axis, numbers the lines, refuses a program larger than
// the card's memory or with a LOOP count the card cannot take; before sending to an axis,
// shows the checks' findings that concern the card (when there are any) and asks
// "SEND ALL THE SAME (Y/N)"; then downloads it and shows "PROGRAM SENT" for a short
// pause; a download the axis stops taking ends there with "PROGRAM NOT SENT" and the
// axis, until a key.
Next SendProgram(Station& st);

}  // namespace tqr
