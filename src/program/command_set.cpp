/*
 * Looks up rows of the command table by mnemonic, editor key or Op, and every failed lookup falls
 * back to the kUnknown row.
 */
#include "program/command_set.h"

namespace tqr {

const Command& FindCommand(std::string_view mnemonic) {
  for (const Command& command : kCommands) {
    if (command.mnemonic == mnemonic) return command;
  }
  return CommandFor(Op::kUnknown);
}

const Command& CommandForKey(char key) {
  for (const Command& command : kCommands) {
    if (command.keys.find(key) != std::string_view::npos) return command;
  }
  return CommandFor(Op::kUnknown);
}

int CommandLength(std::string_view mnemonic) {
  return FindCommand(mnemonic).bytes;
}

int LineParamField(Op op) {
  const Command& command = CommandFor(op);
  for (size_t k = 0; k < command.params.size(); ++k) {
    // Parameter index k maps to field k + 2, with Param1 as field 2, so LOOP gives 2.
    if (command.params[k].kind == ParamKind::kLine) return static_cast<int>(k) + 2;
  }
  return 0;
}

}  // namespace tqr
