/*
 * Builds a RunView from a Station at clock time `now`: the run record's phase and ending, the
 * running time, the current line with up to kNeighbours lines on each side, what a running line
 * waits for, every LOOP counter and breakpoint, and the outputs, inputs, axis enables and limits.
 */
#include "panels/run_view.h"

#include <algorithm>
#include <cmath>

#include "program/command_set.h"

namespace tqr {
namespace {

// Negative times clamp to 0 and rounding goes to the nearest tenth, so 1.26 s gives 13.
long Tenths(double seconds) {
  return std::lround(std::max(seconds, 0.0) * 10);
}

}  // namespace

RunView TakeRunView(const Station& st, double now) {
  const RunRecord& run = st.Run;
  const bool running = run.Phase == RunPhase::kRunning;
  RunView view;
  view.phase = run.Phase;
  view.break_line = run.BreakLine;
  view.ending = run.Ending;
  view.end_line = run.EndLine;
  view.end_axis = run.EndAxis;
  // Only while running is the time since `Since` added to the stored seconds.
  view.tenths = Tenths(run.Seconds + (running ? now - run.Since : 0));
  view.lines_done = run.Lines;
  view.current = TableRow(st.CurrentLine);
  if (view.current != 0) {
    const int first = std::max(1, view.current - RunView::kNeighbours);
    const int last = std::min(kMaxProgramLines, view.current + RunView::kNeighbours);
    for (int n = first; n <= last; ++n) {
      const ProgramLine& line = st.ProgramTable[n];
      view.lines.push_back({n, line.Breakpoint, line.Mnemonic, line.Param1, line.Param2});
    }
  }
  if (running && view.current != 0) {
    const ProgramLine& line = st.ProgramTable[view.current];
    const Op op = LineOp(line);
    if (op == Op::kWait) {
      view.wait = RunWait::kTime;
      // Time already waited counts only when the wait began on this same line, so WAIT 5 after 1.2
      // s leaves 38 tenths.
      const double waited = run.WaitLine == view.current ? now - run.WaitSince : 0;
      view.wait_tenths = Tenths(TextValue(line.Param1) - waited);
    } else if (op == Op::kUntl || op == Op::kInpt) {
      view.wait = RunWait::kInputs;
      view.pattern = line.Param1;
    } else if (op == Op::kFnsh) {
      view.wait = RunWait::kFinish;
      view.finish_axis = run.FinishAxis;
    }
  }
  for (int n = 1; n <= kMaxProgramLines; ++n) {
    const ProgramLine& line = st.ProgramTable[n];
    if (LineOp(line) == Op::kLoop) view.loops.push_back({n, st.LoopCounters[n]});
    if (line.Breakpoint) view.breakpoints.push_back(n);
  }
  for (size_t i = 0; i < 6; ++i) view.outputs[i] = st.OutputStates[i] == 1 ? 1 : 0;
  view.inputs = run.InputsRead;
  view.axis_a = st.AxisA.Enabled == 1;
  view.axis_b = st.AxisB.Enabled == 1;
  view.limits = LimitsOf(st.Settings);
  return view;
}

}  // namespace tqr
