// Every command of the command set is known to each feature that acts on lines: the
// run carries it out, the checks know it, the editor's keys open its dialog. (Each
// feature's table is also checked against the command set when it is compiled.)
#include <gtest/gtest.h>

#include <string>

#include "board/clock.h"
#include "board/motion.h"
#include "editor/dialogs.h"
#include "execution/download.h"
#include "execution/host_run.h"
#include "execution/host_run_support.h"
#include "execution/preview.h"
#include "program/command_set.h"
#include "sim/simulated_board.h"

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

// The sample line with numbers inside the range its dialog names, so that only what
// the card does with the command is left to find.
testing::Line InRange(const Command& command) {
  testing::Line line = SampleLine(command);
  if (command.params[0].kind == ParamKind::kNumber && command.params[0].low > 0)
    line.param1 = std::to_string(static_cast<int>(command.params[0].low));
  return line;
}

// Downloads the line and a QUIT to axis A of a fresh simulated card, starts it and
// gives it a minute: whether it halted at the line.
bool CardHaltsAt(const testing::Line& line) {
  FakeClock clock{1e-6, 0};
  SimulatedBoard card{clock};
  BoardLink link{card, clock};
  ProgramTable table;
  testing::Fill(table, {line, {"QUIT"}});
  DownloadProgram(link, 768, 1, table, NumberLines(table));
  clock.Advance(0.1);
  RunProgram(link, 768, 1);
  clock.Advance(60);
  const CardProgramView program = card.View().axes[0].program;
  return program.run == ProgramRun::kHalted && program.offset == 0;
}

TEST(EveryCommand, TheCardsFindingsAreWhereTheCardHalts) {
  int halting = 0;
  for (const Command& command : kCommands) {
    const testing::Line line = InRange(command);
    ProgramTable table;
    testing::Fill(table, {line, {"QUIT"}});
    bool card_finding = false;
    for (const CheckEntry& entry : CheckProgram(table, {FittedAxes::kBoth, 0})) {
      EXPECT_EQ(entry.line, 1) << CheckLineText(entry);
      if (entry.target == CheckTarget::kCard) card_finding = true;
    }
    const bool halts = CardHaltsAt(line);
    EXPECT_EQ(card_finding, halts) << command.mnemonic;
    halting += halts ? 1 : 0;
  }
  EXPECT_EQ(halting, 4) << "INPT, OUT, UNTL and WAIT";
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
