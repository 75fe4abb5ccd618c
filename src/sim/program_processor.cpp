#include "sim/program_processor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "sim/axis_commands.h"

namespace tqr {
namespace {

// A look catches the processor up by at most this many steps (tens of milliseconds of
// work); a processor further behind, in a loop that nobody looked at for many minutes,
// goes on from the time of the look.
constexpr int kMostStepsPerLook = 1000000;

// Operand bytes the processor reads after `letter` in memory: 0 for what it does not
// carry out.
int ProgramOperands(const CardCommand* command) {
  return command && command->in_program != InProgram::kUnknown ? command->stored_operands : 0;
}

// "L" count, offset: as a LOOP line run from the PC, the counter starts at the count,
// jumps back until it is down to 1, then lets the program through and is 0 again.
void Loop(Processor& p, size_t at, uint8_t count, uint8_t offset) {
  uint8_t& counter = p.counters[at];
  if (count != 0 && counter == 1) {
    counter = 0;
    return;
  }
  if (count != 0) counter = counter == 0 ? count : static_cast<uint8_t>(counter - 1);
  p.next = offset;
}

// One stored command at the card time of the step, as from the PC; "L" and the ends of
// the program are the processor's own.
void Step(CardAxis& a, CardTime& time) {
  Processor& p = a.processor;
  p.next_at = time.Now() + kProgramStepTime;
  const std::vector<uint8_t>& memory = a.axis.program;
  const size_t at = p.next;
  if (at >= memory.size()) return EndProgram(a, ProgramRun::kEnded, at);
  const uint8_t letter = memory[at];
  const CardCommand* row = FindCardCommand(letter);
  if (row == nullptr || row->in_program == InProgram::kUnknown)
    return EndProgram(a, ProgramRun::kHalted, at, ByteName(letter) + "?");
  if (row->in_program == InProgram::kHalts)
    return EndProgram(a, ProgramRun::kHalted, at, ByteName(letter));
  const int count = ProgramOperands(row);
  if (at + static_cast<size_t>(count) >= memory.size())
    return EndProgram(a, ProgramRun::kEnded, at);
  ReceivedCommand command{.letter = letter, .count = count};
  std::copy_n(memory.begin() + static_cast<long>(at) + 1, count, command.operands.begin());
  p.view.offset = static_cast<int>(at);
  p.stepped = true;
  p.next = at + 1 + static_cast<size_t>(count);
  ++a.changes;
  if (row->in_program == InProgram::kLoop)
    return Loop(p, at, command.operands[0], command.operands[1]);
  Carry(a, time, command);
  if (a.move.moving) p.program_move = true;
  if (letter == 'Q') EndProgram(a, ProgramRun::kQuit, at);
}

}  // namespace

void StartProgram(CardAxis& a, CardTime& time, const ReceivedCommand&) {
  ++a.axis.program_runs;
  a.started = true;
  Processor& p = a.processor;
  p.view = {ProgramRun::kRunning, 0, "", ""};
  p.next = 0;
  p.stepped = false;
  const double now = time.Now();
  p.next_at = a.move.moving ? std::max(now, a.move.end) : now;
  p.counters.fill(0);
}

void TakeFromPc(CardAxis& a, CardTime& time, const ReceivedCommand& command) {
  Processor& p = a.processor;
  if (p.Running()) {
    Settle(a, time);
    if (command.letter == 'Q' || command.letter == 'E') {
      StopMove(a, time);  // the program's move ends with the program
      EndProgram(a, ProgramRun::kStopped, static_cast<size_t>(p.view.offset));
    } else if (a.move.moving && command.letter != 'R' && command.letter != 'V') {
      // Between the program's steps: once its move is over. The ready bit shows it.
      p.pending = command;
      p.pending_at = a.move.end;
      return;
    }
  }
  Carry(a, time, command);
}

void Advance(CardAxis& a, CardTime& time, double now) {
  Processor& p = a.processor;
  for (int steps = 0; p.Running(); ++steps) {
    if (steps == kMostStepsPerLook) {
      p.next_at = std::max(p.next_at, now);
      return;
    }
    // A command from the PC that waited for the move goes before the program's next.
    const double at = p.pending ? p.pending_at : p.next_at;
    if (at > now) return;
    time.BeginStep(at);
    Settle(a, time);
    if (p.pending) {
      const ReceivedCommand command = *p.pending;
      p.pending.reset();
      Carry(a, time, command);
    } else {
      Step(a, time);
    }
    time.EndStep();
  }
}

void EndProgram(CardAxis& a, ProgramRun how, size_t offset, std::string reason) {
  Processor& p = a.processor;
  p.view = {how, static_cast<int>(offset), "", std::move(reason)};
  p.pending.reset();
  ++a.changes;
}

std::string ShownCommand(const CardAxis& a) {
  const Processor& p = a.processor;
  const std::vector<uint8_t>& memory = a.axis.program;
  const size_t at = static_cast<size_t>(p.view.offset);
  if (!p.Running() || !p.stepped || at >= memory.size()) return "";
  ReceivedCommand command{.letter = memory[at],
                          .count = ProgramOperands(FindCardCommand(memory[at]))};
  for (size_t i = 0; i < static_cast<size_t>(command.count) && at + 1 + i < memory.size(); ++i)
    command.operands[i] = memory[at + 1 + i];
  return CommandText(command);
}

}  // namespace tqr
