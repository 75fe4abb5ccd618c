#pragma once
// Every change to the program as one step to undo, whichever feature made it, and the
// message row that says what a change did.

#include <memory>
#include <string>
#include <string_view>

#include "program/program_history.h"
#include "station/station.h"

namespace tqr {

// Holds the program as it was when made; Record notes what changed since as one step.
class ChangeRecorder {
 public:
  explicit ChangeRecorder(const Station& st);
  // Notes the change as `label` ("DELETE LINE 3"), rows moved as `splice` says, with
  // `line` (0: where the change begins) made current after undo or redo. Records
  // nothing and returns false when the program did not change.
  bool Record(Station& st, std::string label, const Splice& splice, int line = 0);
  // Record for a change that replaced the whole program (a clear, a load).
  bool RecordWhole(Station& st, std::string label);

 private:
  std::unique_ptr<ProgramTable> before_;
};

// "LINE 3" or "LINES 3-5" for `count` lines from `first`.
std::string LinesText(int first, int count);

// Row 18 under the list: `text` until the next key.
void ShowMessage(Station& st, std::string_view text);
// Blanks the message row if it says something.
void ClearMessage(Station& st);

}  // namespace tqr
