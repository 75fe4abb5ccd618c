#include "terminal/jog.h"

#include <algorithm>

#include "board/axis_parameters.h"
#include "board/motion.h"
#include "console/keys.h"
#include "station/frame.h"
#include "station/positions.h"
#include "terminal/terminal.h"

namespace tqr {
namespace {

std::string AxisLetter(int axis) {
  return axis == 1 ? "A" : "B";
}

// Whether the move may be sent: not while the axis moves (held-down keys would queue
// moves otherwise). Travel limits are checked here too once the station has them.
JogOutcome CheckJog(Station& st, BoardLink& link, int axis) {
  if (TestReadyFlag(link, st.BaseAddress, static_cast<float>(axis)) == 1) return JogOutcome::kBusy;
  return JogOutcome::kMoved;
}

}  // namespace

JogMove JogMoveForKey(const std::string& key) {
  if (key == key::kRight) return {.axis = 1, .plus = true};
  if (key == key::kLeft) return {.axis = 1, .plus = false};
  if (key == key::kUp) return {.axis = 2, .plus = true};
  if (key == key::kDown) return {.axis = 2, .plus = false};
  return {};
}

JogState StartJogging(const Station& st) {
  JogState jog;
  jog.steps = st.Settings.JogSteps;
  if (jog.steps.empty()) jog.steps = {kFirstJogStep};
  const auto first = std::find(jog.steps.begin(), jog.steps.end(), kFirstJogStep);
  if (first != jog.steps.end()) jog.step = static_cast<size_t>(first - jog.steps.begin());
  return jog;
}

bool ChangeJogStep(JogState& jog, const std::string& key) {
  if (key == key::kPageUp) {
    if (jog.step + 1 < jog.steps.size()) ++jog.step;
  } else if (key == key::kPageDown) {
    if (jog.step > 0) --jog.step;
  } else {
    return false;
  }
  jog.shown = true;
  jog.notes = {};
  return true;
}

int JogStep(const JogState& jog) {
  return jog.steps[jog.step];
}

void SendDirection(Station& st, BoardLink& link, int axis, bool plus) {
  if (plus) {
    SetDirectionPlus(link, st.BaseAddress, axis);
  } else {
    SetDirectionMinus(link, st.BaseAddress, axis);
  }
  if (!Taken(link)) return;
  st.Axis(axis).Direction = plus ? 1 : 0;
  NoteDirection(st, axis, plus);
}

bool SendMove(Station& st, BoardLink& link, int axis, bool plus, float count) {
  SendDirection(st, link, axis, plus);
  SetIndexCount(link, st.BaseAddress, axis, count);
  if (!Taken(link)) return false;
  st.Axis(axis).IndexCount = count;
  NoteIndexCount(st, axis, count);
  StartIndex(link, st.BaseAddress, axis);
  if (!Taken(link)) return false;
  CountGo(st, axis);  // the index count in the direction just sent
  return true;
}

bool PositionUnknown(const Station& st, int axis) {
  return !PositionKnown(st, axis);
}

JogOutcome Jog(Station& st, JogState& jog, JogMove move) {
  jog.shown = true;
  jog.notes = {};
  BoardLink link = st.Board();
  link.halt_on_refusal = true;
  const JogOutcome checked = CheckJog(st, link, move.axis);
  if (checked != JogOutcome::kMoved) {
    jog.notes[0] = BusyText(move.axis);
    return checked;
  }
  const int step = JogStep(jog);
  if (!SendMove(st, link, move.axis, move.plus, static_cast<float>(step)))
    return JogOutcome::kNoAnswer;
  jog.last = AxisLetter(move.axis) + (move.plus ? " +" : " -") + std::to_string(step);
  return JogOutcome::kMoved;
}

void DrawJogBox(Console& c, const JogState& jog) {
  DrawTerminalPromptBox(c);
  std::string line = "JOG STEP " + std::to_string(JogStep(jog));
  if (!jog.last.empty()) line += "   " + jog.last;
  c.Locate(18, 3);
  c.Print(line);
  for (int n = 0; n < 2; ++n) {
    c.Locate(19 + n, 3);
    c.Print(jog.notes[n]);
  }
}

}  // namespace tqr
