/*
 * Implements the card stop: TakeCardStopKey installs a console key hook that runs StopCard on
 * Shift-F8 and uses up the key, StopCard sends the quits and sets the station's stop flags, and
 * CardWasStopped reads and clears one of those flags.
 */
#include "station/card_stop.h"

#include "board/detection.h"
#include "board/motion.h"
#include "console/keys.h"
#include "station/positions.h"
#include "station/run_state.h"

namespace tqr {

void TakeCardStopKey(Station& st) {
  st.console.SetKeyHook([&st](std::string_view key) {
    if (key != key::ShiftF(8)) return false;
    StopCard(st);
    return true;
  });
}

void StopCard(Station& st) {
  LoseMovingPositions(st);
  BoardLink link = st.Board();
  for (const int axis : {1, 2}) {
    if (st.DetectionCode == kNoAxis || CodeHasAxis(st.DetectionCode, axis))
      SendQuit(link, st.BaseAddress, static_cast<float>(axis));
  }
  st.CardStopped = true;
  st.StoppedSinceRun = true;
  EndWaitingRun(st, RunPhase::kStopped);
}

bool CardWasStopped(Station& st) {
  const bool stopped = st.CardStopped;
  st.CardStopped = false;
  return stopped;
}

}  // namespace tqr
