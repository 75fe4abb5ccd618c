// The command set: the facts each command carries, and finding a command by its text.
#include "program/command_set.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tqr {
namespace {

// FindCommand matches only the whole mnemonic in its exact case: a lower-case form, a trailing
// space, a prefix such as "G" or "DIR", and a word no command uses all give the row whose op is
// Op::kUnknown.
TEST(CommandSet, FindsACommandByItsExactMnemonicOnly) {
  const struct {
    const char* text;
    Op op;
  } cases[] = {
      {"ACCL", Op::kAccl},     {"GO", Op::kGo},       {"GOTO", Op::kGoto}, {"DIR+", Op::kDirPlus},
      {"DIR-", Op::kDirMinus}, {"UNIT", Op::kUnit},   {"SETZ", Op::kSetz}, {"", Op::kUnknown},
      {"accl", Op::kUnknown},  {"GO ", Op::kUnknown}, {"G", Op::kUnknown}, {"DIR", Op::kUnknown},
      {"JUMP", Op::kUnknown},
  };
  // The text is printed between quotes so that a failing empty or space-ended case can be told
  // apart in the output.
  for (const auto& c : cases) EXPECT_EQ(FindCommand(c.text).op, c.op) << '"' << c.text << '"';
}

// CommandLength gives the byte count of a command. FNSH, AXIS and UNIT give 0, the same as text
// that names no command, so 0 alone does not tell a known command from an unknown one.
TEST(CommandSet, BytesOfEachMnemonic) {
  const struct {
    const char* mnemonic;
    int bytes;
  } cases[] = {
      {"ACCL", 2}, {"BASE", 6}, {"DECL", 2}, {"GO", 1},   {"GOTO", 3}, {"HOME", 2}, {"INPT", 3},
      {"LOOP", 3}, {"MAX", 6},  {"NUM", 3},  {"OUT", 3},  {"POS", 3},  {"QUIT", 1}, {"UNTL", 2},
      {"WAIT", 3}, {"SETZ", 1}, {"DIR+", 1}, {"DIR-", 1}, {"FNSH", 0}, {"AXIS", 0}, {"UNIT", 0},
      {"", 0},     {"accl", 0}, {"GO ", 0},  {"G", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLength(c.mnemonic), c.bytes) << c.mnemonic;
}

// Each editor key opens one command, in either case; UNIT has none.
TEST(CommandSet, EditorKeysNameOneCommandEach) {
  const struct {
    char key;
    Op op;
  } cases[] = {
      {'+', Op::kDirPlus},  {'-', Op::kDirMinus}, {'a', Op::kAccl},    {'B', Op::kBase},
      {'d', Op::kDecl},     {'F', Op::kFnsh},     {'g', Op::kGo},      {'H', Op::kHome},
      {'i', Op::kInpt},     {'J', Op::kGoto},     {'l', Op::kLoop},    {'M', Op::kMax},
      {'n', Op::kNum},      {'O', Op::kOut},      {'p', Op::kPos},     {'Q', Op::kQuit},
      {'u', Op::kUntl},     {'W', Op::kWait},     {'x', Op::kAxis},    {'S', Op::kSetz},
      {'z', Op::kSetz},     {'C', Op::kUnknown},  {'E', Op::kUnknown}, {'1', Op::kUnknown},
      {'\0', Op::kUnknown},
  };
  // Keys that no command claims, including digits and '\0', give the Op::kUnknown row.
  for (const auto& c : cases) EXPECT_EQ(CommandForKey(c.key).op, c.op) << c.key;
  // A key listed by two commands makes insert return false the second time it is seen, so this
  // loop proves no key is shared between commands.
  std::set<char> seen;
  for (const Command& command : kCommands) {
    for (const char key : command.keys) EXPECT_TRUE(seen.insert(key).second) << key;
  }
  EXPECT_TRUE(CommandFor(Op::kUnit).keys.empty());
}

// LineParamField gives the field holding the line to jump to, with field 1 being the mnemonic.
// GOTO 3 and LOOP 4 5 keep the target in field 2, INPT 101010 5 and UNTL 0X0X0X 2 keep it in field
// 3, and 0 means the command holds no line number.
TEST(CommandSet, LineParametersAreTheJumpTargets) {
  const struct {
    Op op;
    int field;
  } cases[] = {
      {Op::kGoto, 2}, {Op::kLoop, 2}, {Op::kInpt, 3}, {Op::kUntl, 3},
      {Op::kNum, 0},  {Op::kWait, 0}, {Op::kAxis, 0}, {Op::kUnknown, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LineParamField(c.op), c.field) << MnemonicOf(c.op);
}

// Each row sits at its own Op, every mnemonic is upper case and found again, and the
// commands that go to the axes are the ones the run sends to each enabled axis.
TEST(CommandSet, EveryRowIsFoundAgainByItsMnemonic) {
  const std::set<Op> to_axes = {Op::kDirPlus, Op::kDirMinus, Op::kAccl, Op::kBase,
                                Op::kDecl,    Op::kFnsh,     Op::kGo,   Op::kHome,
                                Op::kMax,     Op::kNum,      Op::kPos,  Op::kSetz};
  for (size_t i = 0; i < kCommandCount; ++i) {
    const Command& command = kCommands[i];
    SCOPED_TRACE(std::string(command.mnemonic));
    // Each row's op indexes its own position, so kCommands can be indexed by Op directly.
    EXPECT_EQ(Index(command.op), i);
    // Comparing addresses proves that FindCommand hands back the row inside kCommands rather than
    // a copy of it.
    EXPECT_EQ(&FindCommand(command.mnemonic), &command);
    for (const char ch : command.mnemonic) EXPECT_FALSE(ch >= 'a' && ch <= 'z');
    // addresses_axes must be set on exactly the ops in to_axes and clear on every other row.
    EXPECT_EQ(command.addresses_axes, to_axes.count(command.op) == 1);
  }
  // The row for unknown text has an empty mnemonic, which is also why that row passes the
  // find-again check above.
  EXPECT_TRUE(FindCommand("").mnemonic.empty());
}

}  // namespace
}  // namespace tqr
