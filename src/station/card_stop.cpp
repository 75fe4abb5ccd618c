#include "station/card_stop.h"

#include "board/detection.h"
#include "board/motion.h"
#include "console/keys.h"

namespace tqr {

void TakeCardStopKey(Station& st) {
  st.console.SetKeyHook([&st](std::string_view key) {
    if (key != key::ShiftF(8)) return false;
    StopCard(st);
    return true;
  });
}

void StopCard(Station& st) {
  BoardLink link = st.Board();
  for (const int axis : {1, 2}) {
    if (st.DetectionCode == kNoAxis || CodeHasAxis(st.DetectionCode, axis))
      SendQuit(link, st.BaseAddress, static_cast<float>(axis));
  }
  st.CardStopped = true;
}

bool CardWasStopped(Station& st) {
  const bool stopped = st.CardStopped;
  st.CardStopped = false;
  return stopped;
}

}  // namespace tqr
