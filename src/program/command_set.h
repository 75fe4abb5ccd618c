#pragma once
// The command set: one row per command with everything the station knows of it as
// stored (mnemonic, editor keys, menu text, what each parameter is, bytes in the
// card's program memory). Features keep their own behaviour in tables indexed by `Op`
// and prove with CoversEveryOp that no command is missing from them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/screen.h"
#include "program/program_table.h"

namespace tqr {

// One value per command, in the order of the editor menu; UNIT (never entered, known
// to the run) last, then kUnknown for any other text.
enum class Op : uint8_t {
  kDirPlus,
  kDirMinus,
  kAccl,
  kBase,
  kDecl,
  kFnsh,
  kGo,
  kHome,
  kInpt,
  kGoto,
  kLoop,
  kMax,
  kNum,
  kOut,
  kPos,
  kQuit,
  kUntl,
  kWait,
  kAxis,
  kSetz,
  kUnit,
  kUnknown,
};

// The commands: every Op but kUnknown.
inline constexpr size_t kCommandCount = static_cast<size_t>(Op::kUnknown);

constexpr size_t Index(Op op) {
  return static_cast<size_t>(op);
}

// What a parameter holds.
enum class ParamKind : uint8_t {
  kNone,     // not used
  kNumber,   // a value read with TextValue
  kPattern,  // six characters, each "0", "1" or "X"
  kLine,     // a 1-based line number to jump to
  kAxes,     // axis letters, for example "AB"
};

// What an answer must be for the entry dialog to store it; an empty answer always
// cancels.
enum class AnswerTest : uint8_t {
  kNone,       // no question
  kAny,        // any non-empty text
  kAtLeast0,   // TextValue >= 0
  kAtLeast1,   // TextValue >= 1
  kZeroToOne,  // 0 <= TextValue <= 1
  kPosition,   // -8388608 <= TextValue <= 8388608 (steps)
  kPattern,    // six characters, each "0", "1" or "X"
};

struct Param {
  ParamKind kind = ParamKind::kNone;
  AnswerTest accepted = AnswerTest::kNone;
  // The range the prompt names; not tested on entry, so larger values are stored.
  // low == high == 0: the prompt names none.
  double low = 0;
  double high = 0;
  bool ends_only = false;  // only `low` or `high` themselves (HOME's 0 or 1)
};

struct Command {
  Op op = Op::kUnknown;
  std::string_view mnemonic = {};
  std::string_view keys = {};        // editor keys, both cases; empty: never entered
  char menu_key = 0;                 // shown in the editor menu; 0: no row of its own
  std::string_view menu_text = {};   // the words of its editor-menu row
  std::array<Param, 2> params = {};  // Param1, Param2
  int bytes = 0;                     // in the card's program memory
  bool addresses_axes = false;       // sent to the enabled axes when run
};

// The command a mnemonic names (exact comparison: the table holds upper case), or the
// kUnknown row.
const Command& FindCommand(std::string_view mnemonic);
// The Op of a program line.
inline Op LineOp(const ProgramLine& line) {
  return FindCommand(line.Mnemonic).op;
}
// The command an editor key opens, or the kUnknown row.
const Command& CommandForKey(char key);
// Bytes of the card's program memory a mnemonic takes; 0 for any other text.
int CommandLength(std::string_view mnemonic);
// The field (2 for Param1, 3 for Param2) that names a line to jump to, or 0.
int LineParamField(Op op);

// True when `rows` holds one row per command in Op order (kUnknown may follow): a
// feature's behaviour table is checked with it at compile time.
template <class Row, size_t N>
consteval bool CoversEveryOp(const std::array<Row, N>& rows) {
  if (N != kCommandCount && N != kCommandCount + 1) return false;
  for (size_t i = 0; i < N; ++i) {
    if (rows[i].op != static_cast<Op>(i)) return false;
  }
  return true;
}

namespace command_rows {
using enum Op;
using K = ParamKind;
using T = AnswerTest;
constexpr Param kNoParam{};
constexpr Param Number(T accepted, double low = 0, double high = 0) {
  return {.kind = K::kNumber, .accepted = accepted, .low = low, .high = high};
}
constexpr Param kPatternParam{.kind = K::kPattern, .accepted = T::kPattern};
constexpr Param kLineParam{.kind = K::kLine, .accepted = T::kAtLeast1};

}  // namespace command_rows

// One row per command, in Op order.
inline constexpr std::array<Command, kCommandCount> kCommands = [] {
  using namespace command_rows;
  return std::array<Command, kCommandCount>{{
      {.op = kDirPlus,
       .mnemonic = "DIR+",
       .keys = "+",
       .menu_key = glyph::kPlusMinus,
       .menu_text = "CW/CCW MOTION",
       .bytes = 1,
       .addresses_axes = true},
      {.op = kDirMinus,
       .mnemonic = "DIR-",
       .keys = "-",
       .menu_text = "CW/CCW MOTION",
       .bytes = 1,
       .addresses_axes = true},
      {.op = kAccl,
       .mnemonic = "ACCL",
       .keys = "Aa",
       .menu_key = 'A',
       .menu_text = "ACCELERATION",
       .params = {{Number(T::kAtLeast1, 1, 127), kNoParam}},
       .bytes = 2,
       .addresses_axes = true},
      {.op = kBase,
       .mnemonic = "BASE",
       .keys = "Bb",
       .menu_key = 'B',
       .menu_text = "BASE SPEED",
       .params = {{Number(T::kAtLeast1, 5, 22900), kNoParam}},
       .bytes = 6,
       .addresses_axes = true},
      {.op = kDecl,
       .mnemonic = "DECL",
       .keys = "Dd",
       .menu_key = 'D',
       .menu_text = "DECELERATION",
       .params = {{Number(T::kAtLeast1, 1, 127), kNoParam}},
       .bytes = 2,
       .addresses_axes = true},
      {.op = kFnsh,
       .mnemonic = "FNSH",
       .keys = "Ff",
       .menu_key = 'F',
       .menu_text = "FINISH",
       .bytes = 0,
       .addresses_axes = true},
      {.op = kGo,
       .mnemonic = "GO",
       .keys = "Gg",
       .menu_key = 'G',
       .menu_text = "GO (INDEX)",
       .bytes = 1,
       .addresses_axes = true},
      {.op = kHome,
       .mnemonic = "HOME",
       .keys = "Hh",
       .menu_key = 'H',
       .menu_text = "HOME",
       .params = {{{.kind = K::kNumber,
                    .accepted = T::kZeroToOne,
                    .low = 0,
                    .high = 1,
                    .ends_only = true},
                   kNoParam}},
       .bytes = 2,
       .addresses_axes = true},
      {.op = kInpt,
       .mnemonic = "INPT",
       .keys = "Ii",
       .menu_key = 'I',
       .menu_text = "IF INPUTS THEN..",
       .params = {{kPatternParam, kLineParam}},
       .bytes = 3},
      {.op = kGoto,
       .mnemonic = "GOTO",
       .keys = "Jj",
       .menu_key = 'J',
       .menu_text = "JUMP TO LINE",
       .params = {{kLineParam, kNoParam}},
       .bytes = 3},
      {.op = kLoop,
       .mnemonic = "LOOP",
       .keys = "Ll",
       .menu_key = 'L',
       .menu_text = "LOOP TO X,Y TIMES",
       .params = {{kLineParam, Number(T::kAtLeast1)}},
       .bytes = 3},
      {.op = kMax,
       .mnemonic = "MAX",
       .keys = "Mm",
       .menu_key = 'M',
       .menu_text = "MAX SPEED",
       .params = {{Number(T::kAtLeast1, 5, 24444), kNoParam}},
       .bytes = 6,
       .addresses_axes = true},
      {.op = kNum,
       .mnemonic = "NUM",
       .keys = "Nn",
       .menu_key = 'N',
       .menu_text = "NUMBER TO INDEX",
       .params = {{Number(T::kAtLeast1, 1, 65535), kNoParam}},
       .bytes = 3,
       .addresses_axes = true},
      {.op = kOut,
       .mnemonic = "OUT",
       .keys = "Oo",
       .menu_key = 'O',
       .menu_text = "SET OUTPUTS TO..",
       .params = {{kPatternParam, kNoParam}},
       .bytes = 3},
      {.op = kPos,
       .mnemonic = "POS",
       .keys = "Pp",
       .menu_key = 'P',
       .menu_text = "SET NEXT POSITION",
       .params = {{Number(T::kPosition), kNoParam}},
       .bytes = 3,
       .addresses_axes = true},
      {.op = kQuit,
       .mnemonic = "QUIT",
       .keys = "Qq",
       .menu_key = 'Q',
       .menu_text = "QUIT",
       .bytes = 1},
      {.op = kUntl,
       .mnemonic = "UNTL",
       .keys = "Uu",
       .menu_key = 'U',
       .menu_text = "UNTIL",
       .params = {{kPatternParam, kLineParam}},
       .bytes = 2},
      {.op = kWait,
       .mnemonic = "WAIT",
       .keys = "Ww",
       .menu_key = 'W',
       .menu_text = "WAIT X SECONDS",
       .params = {{Number(T::kAtLeast0), kNoParam}},
       .bytes = 3},
      {.op = kAxis,
       .mnemonic = "AXIS",
       .keys = "Xx",
       .menu_key = 'X',
       .menu_text = "AXIS SELECT",
       .params = {{{.kind = K::kAxes, .accepted = T::kAny}, kNoParam}},
       .bytes = 0},
      {.op = kSetz,
       .mnemonic = "SETZ",
       .keys = "SsZz",
       .menu_key = 'Z',
       .menu_text = "ZERO POSITION",
       .bytes = 1,
       .addresses_axes = true},
      {.op = kUnit, .mnemonic = "UNIT", .params = {{{.kind = K::kNumber}, kNoParam}}, .bytes = 0},
  }};
}();
static_assert(CoversEveryOp(kCommands));

// The row of every Op, kUnknown included (its row has an empty mnemonic).
inline constexpr Command kUnknownCommand{};
constexpr const Command& CommandFor(Op op) {
  return op == Op::kUnknown ? kUnknownCommand : kCommands[Index(op)];
}
// The mnemonic of an Op, for texts that name a command.
constexpr std::string_view MnemonicOf(Op op) {
  return CommandFor(op).mnemonic;
}

}  // namespace tqr
