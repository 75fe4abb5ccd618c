#include "execution/host_run.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "board/axis_parameters.h"
#include "board/detection.h"
#include "board/motion.h"
#include "console/keys.h"
#include "program/command_set.h"
#include "station/frame.h"
#include "station/list_view.h"
#include "station/positions.h"

namespace tqr {
namespace {

// An FNSH naps on the keyboard between polls of the card, so a stop key still ends it
// at once: a tenth of the time waited so far, within these bounds (seconds). A short
// move is seen to end soon after it does; a long one costs about fifty polls a second.
constexpr double kShortestNap = 0.001;
constexpr double kLongestNap = 0.020;
// A sleep on the keyboard may end late by a thousandth of its length (more for a
// process that runs niced): a WAIT sleeps to this long before its end, then to its end.
constexpr double kLastSleep = 0.020;  // seconds

double NapAfter(double waited) {
  return std::clamp(waited / 10, kShortestNap, kLongestNap);
}

// The row of CurrentLine, or an empty line where it names none (past the end).
const ProgramLine& CurrentRow(const Station& st) {
  return LineAt(st.ProgramTable, st.CurrentLine);
}

// What the mode label says while an axis goes on with a move a stop key left running.
constexpr std::string_view kMainModeLabel = "MAIN MODE         ";

// Reads one key; other keys than the stop keys and, during the operator's run, the hold
// key are dropped. The stop key for the card and a stop request end a run as they do.
bool StopKeyPressed(Station& st) {
  const std::string key = st.console.ReadKey();
  if ((key == "B" || key == "b") && st.Run.Phase == RunPhase::kRunning) st.Run.HoldRequested = true;
  return IsStopKey(key) || st.CardStopped || st.StopRequested;
}

// A WAIT or an FNSH ends at once on a stop key, and on the hold key to be carried out
// again from its start.
LineResult Interrupted(Station& st) {
  if (StopKeyPressed(st)) return {LineEnd::kStopped};
  if (st.Run.HoldRequested) return {LineEnd::kHeld};
  return {LineEnd::kDone};
}

// A single step says what its line waits for where the mode label stands, counting a
// WAIT down by the second; the label marks the step while its line is carried out.
constexpr std::string_view kStepLabel = "SINGLE STEP";
bool Stepping(const Station& st) {
  return st.ModeLabel == kStepLabel;
}
void ShowStepWait(Station& st, const std::string& what) {
  std::string text = "STEP: " + what;
  text.resize(std::max<size_t>(text.size(), kModeLabelWidth + 1), ' ');
  ShowModeLine(st, kBrightWhite, text, st.ModeLabel);
  st.console.Present();
}

LineResult MoveOn(Station& st) {
  st.CurrentLine += 1;
  return {};
}

// To the line a jump target names, rounded to a whole line.
LineResult JumpTo(Station& st, float target) {
  const int row = TableRow(std::nearbyint(target));
  if (row == 0) return {LineEnd::kNoSuchLine};
  st.CurrentLine = static_cast<float>(row);
  return {};
}

// Axis A when enabled, then axis B when enabled; none when neither is. The first byte
// an axis does not take ends it: the line then stays where it is, naming that axis.
template <class Send>
LineResult ForEachEnabledAxis(Station& st, Send send) {
  BoardLink link = st.Board();
  link.halt_on_refusal = true;
  for (const int axis : {1, 2}) {
    if (st.Axis(axis).Enabled != 1) continue;
    send(link, static_cast<float>(axis));
    if (link.stopped) {
      // The stop key that ended the wait ends the run; it has done its work.
      if (st.console.UrgentKeyWaiting()) st.console.ReadKey();
      return {LineEnd::kStopped};
    }
    if (link.refused != 0) return {LineEnd::kNoAnswer, link.refused, RefusedBusy(st, link, axis)};
  }
  return MoveOn(st);
}

// Commands that take no value (DIR+, DIR-, GO, SETZ); `Took` notes what the axis took
// for the positions the station keeps.
template <BoardStatus (*Send)(BoardLink&, float, float), void (*Took)(Station&, int)>
LineResult SendToAxes(Station& st, const ProgramLine&) {
  return ForEachEnabledAxis(st, [&](BoardLink& link, float axis) {
    Send(link, st.BaseAddress, axis);
    if (Taken(link)) Took(st, static_cast<int>(axis));
  });
}

void NotePlus(Station& st, int axis) {
  NoteDirection(st, axis, true);
}

void NoteMinus(Station& st, int axis) {
  NoteDirection(st, axis, false);
}

// NUM and POS: what the card holds for the next GO once the axis took it.
template <BoardStatus (*Send)(BoardLink&, float, float, float), void (*Note)(Station&, int, float)>
LineResult SendMoveToAxes(Station& st, const ProgramLine& line) {
  const float p1 = TextValue(line.Param1);
  return ForEachEnabledAxis(st, [&](BoardLink& link, float axis) {
    Send(link, st.BaseAddress, axis, p1);
    if (Taken(link)) Note(st, static_cast<int>(axis), p1);
  });
}

// Commands that take P1 (ACCL, DECL, NUM, POS).
template <BoardStatus (*Send)(BoardLink&, float, float, float)>
LineResult SendP1ToAxes(Station& st, const ProgramLine& line) {
  const float p1 = TextValue(line.Param1);
  return ForEachEnabledAxis(
      st, [&](BoardLink& link, float axis) { Send(link, st.BaseAddress, axis, p1); });
}

// BASE and MAX: the speed becomes P1 on each enabled axis, which gets both its speeds;
// an axis that does not take them keeps the speed it had.
template <float AxisSettings::*Speed>
LineResult SetSpeed(Station& st, const ProgramLine& line) {
  const float p1 = TextValue(line.Param1);
  return ForEachEnabledAxis(st, [&](BoardLink& link, float axis) {
    AxisSettings& settings = st.Axis(static_cast<int>(axis));
    AxisSettings sent = settings;
    sent.*Speed = p1;
    SetSpeeds(link, st.BaseAddress, axis, sent.BaseSpeed, sent.MaxSpeed);
    if (Taken(link)) settings.*Speed = p1;
  });
}

// A move the travel limits refuse on an enabled axis ends the line before any byte is
// sent; a preview's run notes it and makes the move, to find every such line. `end`
// gives where the move would leave the axis (none: the station cannot say).
template <class End>
std::optional<LineResult> RefusedMove(Station& st, End end) {
  for (const int axis : {1, 2}) {
    if (st.Axis(axis).Enabled != 1 || !HasLimits(st, axis)) continue;
    const LimitRefusal refusal = CheckTravel(st, axis, end(axis));
    if (!refusal) continue;
    if (!st.NoteRefusedMove) return LineResult{.end = LineEnd::kPastLimit, .limit = refusal};
    st.NoteRefusedMove(refusal);
  }
  return std::nullopt;
}

LineResult GoAxes(Station& st, const ProgramLine& line) {
  if (auto refused = RefusedMove(st, [&](int axis) { return GoEnd(st, axis); })) return *refused;
  return SendToAxes<StartIndex, CountGo>(st, line);
}

LineResult PosAxes(Station& st, const ProgramLine& line) {
  const float p1 = TextValue(line.Param1);
  if (auto refused = RefusedMove(st, [&](int axis) { return TargetEnd(st, axis, p1); }))
    return *refused;
  return SendMoveToAxes<SetPosition, NoteTarget>(st, line);
}

LineResult HomeAxes(Station& st, const ProgramLine& line) {
  const float type = TextValue(line.Param1) == 0 ? 0 : 1;
  return ForEachEnabledAxis(st, [&](BoardLink& link, float axis) {
    Home(link, st.BaseAddress, axis, type);
    LosePosition(st, static_cast<int>(axis));
  });
}

// Waits for axis A's move, then axis B's; no time limit, but a stop key ends it.
LineResult Finish(Station& st, const ProgramLine&) {
  const double start = st.clock.Now();
  LineResult interrupted;
  auto give_up = [&] {
    interrupted = Interrupted(st);
    if (interrupted.end != LineEnd::kDone) return true;
    st.console.IdleFor(NapAfter(st.clock.Now() - start));
    return false;
  };
  BoardLink link = st.Board();
  for (const int axis : {1, 2}) {
    if (st.Axis(axis).Enabled != 1) continue;
    st.Run.FinishAxis = axis;
    if (Stepping(st)) ShowStepWait(st, axis == 1 ? "FNSH AXIS A" : "FNSH AXIS B");
    if (!WaitUntilReady(link, st.BaseAddress, static_cast<float>(axis), give_up))
      return interrupted;
  }
  return MoveOn(st);
}

// To a deadline on the monotonic clock, sleeping on the keyboard right up to it: it
// ends across midnight, within a millisecond of its length without watching the clock
// awake, and at once on a stop key.
LineResult Wait(Station& st, const ProgramLine& line) {
  const double seconds = TextValue(line.Param1);
  if (seconds > 0) {
    const double deadline = st.clock.Now() + seconds;
    for (;;) {
      if (const LineResult r = Interrupted(st); r.end != LineEnd::kDone) return r;
      const double left = deadline - st.clock.Now();
      if (left <= 0) break;
      double sleep = left > kLastSleep ? left - kLastSleep : left;
      if (Stepping(st)) {
        const double whole = std::ceil(left);
        ShowStepWait(st, "WAIT " + std::to_string(static_cast<long>(whole)) + " S LEFT");
        sleep = std::min(sleep, left - (whole - 1));  // wake as the count changes
      }
      st.console.IdleFor(sleep);
    }
  }
  return MoveOn(st);
}

LineResult IfInputs(Station& st, const ProgramLine& line) {
  if (MatchInputs(st, line.Param1)) return JumpTo(st, TextValue(line.Param2));
  return MoveOn(st);
}

LineResult UntilInputs(Station& st, const ProgramLine& line) {
  if (MatchInputs(st, line.Param1)) return MoveOn(st);
  return JumpTo(st, TextValue(line.Param2));
}

// Counter C of this line: 1 lets the run through; 0 starts the loop with P2 repeats;
// any other value counts down. A count below 1 repeats nothing (the run goes through
// at once); one above 32767 repeats 32767 times, the most the counter holds.
LineResult Loop(Station& st, const ProgramLine& line) {
  int16_t& counter = st.LoopCounters[TableRow(st.CurrentLine)];
  if (counter == 1) {
    counter = 0;
    return MoveOn(st);
  }
  int16_t next = 0;
  if (counter == 0) {
    const double times = std::nearbyint(TextValue(line.Param2));
    if (!(times >= 1)) return MoveOn(st);
    next = static_cast<int16_t>(std::min<double>(times, kMostLoopTimes));
  } else {
    next = static_cast<int16_t>(counter - 1);
  }
  const LineResult jump = JumpTo(st, TextValue(line.Param1));
  if (jump.end == LineEnd::kDone) counter = next;
  return jump;
}

LineResult SetOutputs(Station& st, const ProgramLine& line) {
  SetOutputPattern(st, line.Param1);
  return MoveOn(st);
}

// Before any host run there is no line to go back to: the run stays on the QUIT line.
LineResult QuitRun(Station& st, const ProgramLine&) {
  if (st.SavedLine >= 1 && st.SavedLine <= kMaxProgramLines + 1) st.CurrentLine = st.SavedLine;
  return {LineEnd::kQuit};
}

LineResult GoTo(Station& st, const ProgramLine& line) {
  return JumpTo(st, TextValue(line.Param1));
}

LineResult Nothing(Station& st, const ProgramLine&) {
  return MoveOn(st);
}

// Both axes off, then each letter A or B (either case) turns its axis on when the
// card answers for it; the first absent axis ends the check.
LineResult CheckAxes(Station& st, const ProgramLine& line) {
  st.AxisA.Enabled = 0;
  st.AxisB.Enabled = 0;
  BoardLink link = st.Board();
  for (const char ch : line.Param1) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (letter != 'A' && letter != 'B') continue;
    const float code = DetectBoard(link, st.BaseAddress);
    const int axis = letter == 'A' ? 1 : 2;
    if (!CodeHasAxis(code, axis)) return {LineEnd::kAxisMissing, axis};
    st.Axis(axis).Enabled = 1;
  }
  return MoveOn(st);
}

using Executor = LineResult (*)(Station&, const ProgramLine&);

struct Entry {
  Op op;
  Executor run;
  bool works;  // false for lines that only test inputs or jump
};

using enum Op;

// What each command does when run, in Op order.
constexpr auto kExecutors = std::to_array<Entry>({
    {kDirPlus, SendToAxes<SetDirectionPlus, NotePlus>, true},
    {kDirMinus, SendToAxes<SetDirectionMinus, NoteMinus>, true},
    {kAccl, SendP1ToAxes<SetAcceleration>, true},
    {kBase, SetSpeed<&AxisSettings::BaseSpeed>, true},
    {kDecl, SendP1ToAxes<SetDeceleration>, true},
    {kFnsh, Finish, true},
    {kGo, GoAxes, true},
    {kHome, HomeAxes, true},
    {kInpt, IfInputs, false},
    {kGoto, GoTo, false},
    {kLoop, Loop, true},
    {kMax, SetSpeed<&AxisSettings::MaxSpeed>, true},
    {kNum, SendMoveToAxes<SetIndexCount, NoteIndexCount>, true},
    {kOut, SetOutputs, true},
    {kPos, PosAxes, true},
    {kQuit, QuitRun, true},
    {kUntl, UntilInputs, false},
    {kWait, Wait, true},
    {kAxis, CheckAxes, true},
    {kSetz, SendToAxes<ZeroPosition, ZeroCardPosition>, true},
    {kUnit, Nothing, false},
});
static_assert(CoversEveryOp(kExecutors));

// A pass offers the current line to the commands in this fixed order: a line whose
// command comes later in it than the line before is carried out in the same pass.
constexpr std::array<Op, kCommandCount> kPassOrder = {
    kAccl, kDecl, kBase, kDirPlus, kDirMinus, kFnsh, kGo,   kHome, kInpt, kLoop, kMax,
    kNum,  kOut,  kPos,  kQuit,    kGoto,     kSetz, kUntl, kUnit, kAxis, kWait,
};

RunEnd ToRunEnd(LineEnd end) {
  switch (end) {
    case LineEnd::kQuit:
      return RunEnd::kQuit;
    case LineEnd::kStopped:
      return RunEnd::kStopped;
    case LineEnd::kAxisMissing:
      return RunEnd::kAxisMissing;
    case LineEnd::kNoSuchLine:
      return RunEnd::kNoSuchLine;
    case LineEnd::kNoAnswer:
      return RunEnd::kNoAnswer;
    case LineEnd::kHeld:
      return RunEnd::kHeld;
    case LineEnd::kPastLimit:
      return RunEnd::kPastLimit;
    case LineEnd::kDone:
      break;
  }
  return RunEnd::kEnd;
}

// Main mode without a redraw of the list; only the function-key box changes, so the
// keys shown are the keys that work.
Next ToMainModeAsItStands(Station& st) {
  DrawMainMenu(st.console);
  return Next::MainMode;
}

void ShowAxisMissing(Station& st, int axis) {
  ShowKeyMessage(st,
                 axis == 1 ? "Axis number 1 is not available" : "Axis number 2 is not available");
}

std::string OnLineText(int line, const std::string& why) {
  return "LINE " + std::to_string(line) + ": " + why;
}

void ShowNoAnswer(Station& st, int axis, bool busy) {
  ShowKeyMessage(st,
                 OnLineText(TableRow(st.CurrentLine), busy ? BusyText(axis) : NoAnswerText(axis)));
}

void ShowPastLimit(Station& st, const LimitRefusal& refusal) {
  ShowKeyMessage(st, OnLineText(TableRow(st.CurrentLine), LimitRefusalText(refusal)));
}

// What the run panel follows of a line about to be carried out.
void NoteLine(Station& st, Op op) {
  RunRecord& run = st.Run;
  ++run.Lines;
  run.FinishAxis = 0;
  run.WaitLine = 0;
  if (op == kWait) {
    run.WaitLine = TableRow(st.CurrentLine);
    run.WaitSince = st.clock.Now();
  }
}

// A run begins: afresh, or going on with the one a breakpoint stopped.
void BeginRunRecord(Station& st, bool fresh) {
  RunRecord& run = st.Run;
  if (fresh) {
    run.Lines = 0;
    run.Seconds = 0;
  }
  run.Phase = RunPhase::kRunning;
  run.Since = st.clock.Now();
  run.HoldRequested = false;
  st.StoppedSinceRun = false;
}

RunPhase PhaseAfter(RunEnd end) {
  switch (end) {
    case RunEnd::kBreak:
      return RunPhase::kBreak;
    case RunEnd::kHeld:
      return RunPhase::kHeld;
    case RunEnd::kStopped:
      return RunPhase::kStopped;
    default:
      return RunPhase::kIdle;
  }
}

void EndRunRecord(Station& st, const RunResult& result) {
  RunRecord& run = st.Run;
  run.Seconds += st.clock.Now() - run.Since;
  run.Phase = PhaseAfter(result.end);
  run.HoldRequested = false;
  const int row = TableRow(st.CurrentLine);
  const bool waits = run.Phase == RunPhase::kBreak || run.Phase == RunPhase::kHeld;
  run.BreakLine = waits ? row : 0;
  if (waits) return;
  run.Ending = run.Phase == RunPhase::kStopped ? RunEnding::kStopped : RunEnding::kEnded;
  run.EndLine = row;
  run.EndAxis = 0;
  if (result.end == RunEnd::kNoAnswer && result.busy) {
    run.Ending = RunEnding::kBusy;
    run.EndAxis = result.missing_axis;
  }
  if (result.end == RunEnd::kPastLimit) {
    run.Ending = result.limit.unknown ? RunEnding::kPositionUnknown : RunEnding::kPastLimit;
    run.EndAxis = result.limit.axis;
  }
}

// The first enabled axis still moving, 0 for none.
int MovingAxis(Station& st) {
  BoardLink link = st.Board();
  for (const int axis : {1, 2})
    if (st.Axis(axis).Enabled == 1 && TestReadyFlag(link, st.BaseAddress, static_cast<float>(axis)))
      return axis;
  return 0;
}

// A stop key ends the run, not a move the card already started: which axis goes on,
// and what stops it.
std::string StillMovingText(int axis) {
  return std::string(axis == 1 ? "A" : "B") + " STILL MOVING: SHIFT-F8 STOPS IT";
}

// The screen as the way a run ended leaves it; `shown` is the line the list showed as
// current while it ran.
Next ShowRunEnd(Station& st, const RunResult& result, float shown) {
  EndRunRecord(st, result);
  // No run is on while a message waits for its key.
  if (result.end == RunEnd::kAxisMissing || result.end == RunEnd::kNoAnswer ||
      result.end == RunEnd::kPastLimit)
    ShowModeLine(st, kBrightWhite, kMainModeLabel, kMainModeLabel);
  switch (result.end) {
    case RunEnd::kStopped: {
      const bool card_stopped = st.CardStopped;
      st.CurrentLine = 1;
      RedrawScreen(st);
      if (card_stopped) break;  // the key loop says so
      if (const int axis = MovingAxis(st)) HoldModeLabel(st, StillMovingText(axis));
      break;
    }
    case RunEnd::kQuit:
      // The list drawn at the start shows the line of F7; a run continued from a
      // breakpoint goes back to a line the list may not show.
      if (st.CurrentLine != shown) {
        MoveWindowRow(st, shown);
        DrawProgramList(st);
      }
      break;
    case RunEnd::kEnd:
    case RunEnd::kNoSuchLine:
      DrawProgramList(st);
      break;
    case RunEnd::kAxisMissing:
      ShowAxisMissing(st, result.missing_axis);
      RedrawScreen(st);
      break;
    case RunEnd::kNoAnswer:
      ShowNoAnswer(st, result.missing_axis, result.busy);
      RedrawScreen(st);
      break;
    case RunEnd::kPastLimit:
      ShowPastLimit(st, result.limit);
      RedrawScreen(st);
      break;
    case RunEnd::kBreak:
    case RunEnd::kHeld:
      MoveWindowRow(st, shown);
      HoldModeLabel(st, result.end == RunEnd::kBreak ? BreakLabel(st.Run.BreakLine)
                                                     : HeldLabel(st.Run.BreakLine));
      RedrawScreen(st);
      break;
  }
  return Next::MainMode;
}

}  // namespace

bool IsStopKey(std::string_view key) {
  return key == key::kEscape || key == key::F(8) || key == ".";
}

std::string NoAnswerOnLineText(int line, int axis) {
  return OnLineText(line, NoAnswerText(axis));
}

bool MatchInputs(Station& st, std::string_view pattern) {
  BoardLink link = st.Board();
  for (int k = 1; k <= 6; ++k) {
    const char c = k <= static_cast<int>(pattern.size()) ? pattern[k - 1] : '\0';
    if (c == 'X') continue;
    const int on = ReadInput(link, st.BaseAddress, static_cast<float>(7 - k));
    st.Run.InputsRead[6 - k] = static_cast<int8_t>(on);
    if ((c == '1' && on == 0) || (c == '0' && on == 1)) return false;
  }
  return true;
}

void SetOutputPattern(Station& st, std::string_view pattern) {
  ApplyOutputPattern(st.OutputStates, pattern);
  BoardLink link = st.Board();
  WriteOutputs(link, st.BaseAddress, st.OutputStates);
}

LineResult ExecuteLine(Station& st) {
  const ProgramLine& line = CurrentRow(st);
  const Op op = LineOp(line);
  if (op == kUnknown) return {};
  return kExecutors[Index(op)].run(st, line);
}

RunResult RunPasses(Station& st, Breakpoints breakpoints) {
  // The command of every row, looked up once: nothing edits the program while it runs.
  std::array<Op, kMaxProgramLines + 1> ops;
  ops[0] = kUnknown;
  for (int n = 1; n <= kMaxProgramLines; ++n) ops[n] = LineOp(st.ProgramTable[n]);
  auto current_op = [&] { return ops[static_cast<size_t>(TableRow(st.CurrentLine))]; };
  // Lines where passes began that did no work, since the last one that did or the
  // last sleep: back on one of them, the run has gone round once.
  std::bitset<kMaxProgramLines + 1> idle_lines;
  double next_read = -1;  // when such a run reads its inputs next (negative: none yet)
  const bool watched = breakpoints != Breakpoints::kIgnore;
  bool pass_breakpoint = breakpoints == Breakpoints::kPassFirst;
  // The row of the line carried out last: a line that goes back to itself (an UNTL
  // waiting for its inputs) has not arrived anew, so its breakpoint stops it once.
  int last_row = 0;
  // Before the line at CurrentLine: a breakpoint the run arrives at, or the hold key.
  auto stops_before = [&]() -> std::optional<RunEnd> {
    if (!watched) return std::nullopt;
    const int row = TableRow(st.CurrentLine);
    if (st.Run.HoldRequested) return RunEnd::kHeld;
    if (CurrentRow(st).Breakpoint && !pass_breakpoint && row != last_row) return RunEnd::kBreak;
    pass_breakpoint = false;
    last_row = row;
    return std::nullopt;
  };
  for (;;) {
    if (StopKeyPressed(st)) return {RunEnd::kStopped};
    const int first_row = TableRow(st.CurrentLine);
    bool carried_out = false;
    bool worked = false;
    bool jumped = false;
    Op line_op = current_op();
    // A line no command knows is held on like any other: a breakpoint stops there too.
    if (line_op == kUnknown && !CurrentRow(st).Mnemonic.empty())
      if (const auto end = stops_before()) return {*end};
    for (const Op op : kPassOrder) {
      if (line_op != op) continue;
      const ProgramLine& line = CurrentRow(st);
      const Entry& entry = kExecutors[Index(op)];
      if (watched) {
        if (const auto end = stops_before()) return {*end};
        NoteLine(st, op);
      }
      const LineResult result = entry.run(st, line);
      carried_out = true;
      worked = worked || entry.works;
      if (result.end != LineEnd::kDone)
        return {ToRunEnd(result.end), result.missing_axis, result.busy, result.limit};
      // The card was stopped while the line waited: an FNSH ends with the stopped move,
      // a WAIT may end with the sleep that took the key.
      if (st.CardStopped) return {RunEnd::kStopped};
      if (op == kGoto) {
        jumped = true;  // straight to the next pass
        break;
      }
      line_op = current_op();
    }
    if (!jumped && CurrentRow(st).Mnemonic.empty()) return {RunEnd::kEnd};
    if (!carried_out) {
      st.console.Idle();  // held on a line no executor knows, until a stop key
    } else if (worked) {
      idle_lines.reset();
      next_read = -1;
    } else {
      // Back on a line with no work done since: the run only waits for its inputs. It
      // sleeps once a round, to the next read on a grid of kInputPeriod, so a late
      // wake-up does not push the later reads back, nor a line that only jumps add a
      // second sleep before the next read.
      idle_lines.set(static_cast<size_t>(first_row));
      if (idle_lines.test(static_cast<size_t>(TableRow(st.CurrentLine)))) {
        const double now = st.clock.Now();
        next_read = next_read < 0 ? now + kInputPeriod : next_read + kInputPeriod;
        if (next_read <= now) next_read = now;  // fell behind: read at once, then on
        st.console.IdleFor(next_read - now);
        idle_lines.reset();
      }
    }
  }
}

namespace {

// After a card stop the positions a program assumed may not hold: only "Y" goes on.
bool GoOnAfterCardStop(Station& st) {
  if (!st.StoppedSinceRun) return true;
  const std::string answer = AskInDialog(st.console, kGoOnQuestion);
  if (answer == "Y" || answer == "y") return true;
  DrawMainMenu(st.console);
  return false;
}

}  // namespace

Next HostRun(Station& st) {
  if (!GoOnAfterCardStop(st)) return Next::MainMode;
  st.SavedLine = st.CurrentLine;
  st.ModeLabel = kRunningLabel;
  RedrawScreen(st);
  const float shown = st.CurrentLine;
  st.CurrentLine = 1;
  BeginRunRecord(st, true);
  return ShowRunEnd(st, RunPasses(st, Breakpoints::kStop), shown);
}

Next ContinueRun(Station& st) {
  if (!GoOnAfterCardStop(st)) return Next::MainMode;
  if (st.SavedLine == 0) st.SavedLine = st.CurrentLine;
  st.ModeLabel = kRunningLabel;
  RedrawScreen(st);
  const float shown = st.CurrentLine;
  BeginRunRecord(st, st.Run.Phase != RunPhase::kBreak && st.Run.Phase != RunPhase::kHeld);
  return ShowRunEnd(st, RunPasses(st, Breakpoints::kPassFirst), shown);
}

Next ToggleBreakpoint(Station& st) {
  if (const int row = TableRow(st.CurrentLine)) {
    ProgramLine& line = st.ProgramTable[row];
    line.Breakpoint = !line.Breakpoint;
    DrawProgramList(st);
  }
  return Next::Stay;
}

std::string BreakLabel(int line) {
  return "BREAK AT LINE " + std::to_string(line);
}

std::string HeldLabel(int line) {
  return "HELD AT LINE " + std::to_string(line);
}

Next SingleStep(Station& st) {
  const ProgramLine& line = CurrentRow(st);
  const Op op = LineOp(line);
  if (line.Mnemonic.empty()) {
    RedrawScreen(st);
    return Next::MainMode;
  }
  const std::string label = st.ModeLabel;
  st.ModeLabel = kStepLabel;
  const LineResult result = ExecuteLine(st);
  st.ModeLabel = label;
  switch (result.end) {
    case LineEnd::kDone:
      if (op != kUnknown && op != kGoto) AdvanceWindowRow(st);
      break;
    case LineEnd::kQuit:
    case LineEnd::kStopped:
    case LineEnd::kHeld:
      return ToMainModeAsItStands(st);
    case LineEnd::kAxisMissing:
      ShowAxisMissing(st, result.missing_axis);
      RedrawScreen(st);
      return Next::MainMode;
    case LineEnd::kNoAnswer:
      ShowNoAnswer(st, result.missing_axis, result.busy);
      RedrawScreen(st);
      return Next::MainMode;
    case LineEnd::kPastLimit:
      ShowPastLimit(st, result.limit);
      RedrawScreen(st);
      return Next::MainMode;
    case LineEnd::kNoSuchLine:
      break;  // nowhere to go: the step stays on its line
  }
  const std::string key = st.console.ReadKey();
  if (key == key::kEscape || key == key::F(8)) return ToMainModeAsItStands(st);
  DrawProgramList(st);
  return Next::Stay;
}

}  // namespace tqr
