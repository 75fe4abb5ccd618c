#pragma once
// Jogging in terminal mode: the arrow keys move one axis by the jog step (Right and
// Left axis A, Up and Down axis B, whatever axes X chose), the page keys pick the step.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "board/transfer.h"
#include "station/station.h"

namespace tqr {

// The jog step terminal mode starts with, where the settings list it.
inline constexpr int kFirstJogStep = 10;

// What jogging shows in the prompt box; lives as long as terminal mode.
struct JogState {
  std::vector<int> steps;            // in steps, as the settings list them; Page Up the next
  size_t step = 0;                   // index into `steps`
  std::string last;                  // the last jog, "A +100"; empty before the first
  bool shown = false;                // a jog or teach key was used: the box is drawn
  std::array<std::string, 2> notes;  // under the jog line until the next such key
};

// One jog: axis 1 (A) or 2 (B) and the direction; axis 0 for a key that jogs nothing.
struct JogMove {
  int axis = 0;
  bool plus = false;
};

enum class JogOutcome { kMoved, kBusy, kPastLimit, kNoAnswer };

// Jogging as terminal mode begins: the settings' jog steps, at 10 where that is one.
JogState StartJogging(const Station& st);
// The jog an arrow key makes.
JogMove JogMoveForKey(const std::string& key);
// Page Up or Page Down: the next larger or smaller step (none past the ends); false for
// any other key.
bool ChangeJogStep(JogState& jog, const std::string& key);
// The jog step in force, in steps.
int JogStep(const JogState& jog);
// Moves the axis by the jog step unless it is still moving or the travel limits refuse
// the move; nothing is sent then, and the notes say why.
JogOutcome Jog(Station& st, JogState& jog, JogMove move);
// The prompt box with the jog line ("JOG STEP 100   A +100") and the notes.
void DrawJogBox(Console& c, const JogState& jog);

// Direction to one axis through `link`, stored once the axis took it.
void SendDirection(Station& st, BoardLink& link, int axis, bool plus);
// Direction, index count and go to one axis, each stored once the axis took it, and
// the move counted into the axis's position; true when the go was taken.
bool SendMove(Station& st, BoardLink& link, int axis, bool plus, float count);
// Whether the station cannot vouch for the axis's position.
bool PositionUnknown(const Station& st, int axis);

}  // namespace tqr
