// Every command of the command set is known to each feature that acts on lines: the
// run carries it out, the checks know it, the editor's keys open its dialog. (Each
// feature's table is also checked against the command set when it is compiled.)
#include <gtest/gtest.h>

#include <string>

#include "editor/dialogs.h"
#include "execution/host_run.h"
#include "execution/host_run_support.h"
#include "execution/preview.h"
#include "program/command_set.h"

namespace tqr {
namespace {

using testing::HostStation;
using testing::SampleLine;

bool RunMovesOn(const Command& command) {
  HostStation h;
  h.Program({SampleLine(command), {"GO"}, {"GO"}});
  const LineResult result = ExecuteLine(h.st);
  return result.end != LineEnd::kDone || h.st.CurrentLine != 1;
}

TEST(EveryCommand, TheRunCarriesItOut) {
  for (const Command& command : kCommands) {
    EXPECT_TRUE(RunMovesOn(command)) << command.mnemonic;
  }
  EXPECT_FALSE(RunMovesOn(CommandFor(Op::kUnknown))) << "an empty line holds the run";
  HostStation h;
  h.Program({{"num", "1"}});
  ExecuteLine(h.st);
  EXPECT_EQ(h.st.CurrentLine, 1) << "a lower-case mnemonic is no command";
}

TEST(EveryCommand, TheChecksKnowIt) {
  for (const Command& command : kCommands) {
    ProgramTable table;
    testing::Fill(table, {SampleLine(command), {"GO"}});
    for (const CheckEntry& entry : CheckProgram(table, {FittedAxes::kBoth, 0}))
      EXPECT_EQ(entry.text.find("UNKNOWN"), std::string::npos) << CheckLineText(entry);
  }
}

TEST(EveryCommand, ItsKeysOpenItsDialog) {
  ASSERT_EQ(EntryDialogs().size(), kCommandCount);
  for (const Command& command : kCommands) {
    EXPECT_EQ(EntryDialogs()[Index(command.op)].op, command.op) << command.mnemonic;
    for (const char key : command.keys) {
      const EntryDialog* dialog = DialogForKey(std::string(1, key));
      ASSERT_NE(dialog, nullptr) << key;
      EXPECT_EQ(dialog->op, command.op) << key;
    }
  }
}

}  // namespace
}  // namespace tqr
