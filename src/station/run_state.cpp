/*
 * Ends a run paused at a break or hold.
 */
#include "station/run_state.h"

namespace tqr {

bool RunWaiting(const Station& st) {
  return st.Run.Phase == RunPhase::kBreak || st.Run.Phase == RunPhase::kHeld;
}

void EndWaitingRun(Station& st, RunPhase phase) {
  if (!RunWaiting(st)) return;
  RunRecord& run = st.Run;
  run.Phase = phase;
  run.Ending = phase == RunPhase::kStopped ? RunEnding::kStopped : RunEnding::kNone;
  // The paused line becomes the end line the panel reports, and BreakLine is cleared.
  run.EndLine = run.BreakLine;
  run.BreakLine = 0;
}

}  // namespace tqr
