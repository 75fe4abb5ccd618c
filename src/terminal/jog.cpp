/*
 * Jogs axis A or B by a chosen step from terminal mode and draws the result in the prompt box.
 * StartJogging builds the step list from the settings, and ChangeJogStep moves the index through
 * it. Jog clears the notes, lets CheckJog refuse the move (travel limit first, then a busy axis),
 * and only then has SendMove send direction, index count and go. Each value is stored only once
 * the axis took it, and the move is counted into the position. DrawJogBox shows the step, the last
 * jog and the two notes.
 */
#include "terminal/jog.h"

#include <algorithm>
#include <optional>

#include "board/axis_parameters.h"
#include "board/motion.h"
#include "console/keys.h"
#include "station/frame.h"
#include "station/positions.h"
#include "station/travel_limits.h"
#include "terminal/terminal.h"

namespace tqr {
namespace {

std::string AxisLetter(int axis) {
  return axis == 1 ? "A" : "B";
}

// Whether the move may be sent: not while the axis moves (held-down keys would queue
// moves otherwise), nor past a travel limit; the notes say why not.
JogOutcome CheckJog(Station& st, JogState& jog, BoardLink& link, JogMove move) {
  // With an unknown position `end` stays empty and CheckTravel judges without an end point; e.g.
  // position 250, step 100, minus gives 150.
  std::optional<float> end;
  if (PositionKnown(st, move.axis)) {
    const float step = static_cast<float>(JogStep(jog));
    end = st.TerminalPosition[move.axis - 1] + (move.plus ? step : -step);
  }
  if (const LimitRefusal refusal = CheckTravel(st, move.axis, end)) {
    jog.notes[0] = LimitRefusalText(refusal);
    if (refusal.unknown) jog.notes[1] = kZeroFirstText;
    return JogOutcome::kPastLimit;
  }
  // Reached only when the limits allow the move, so a refused move reports the limit even while
  // the axis moves.
  if (TestReadyFlag(link, st.BaseAddress, static_cast<float>(move.axis)) == 1) {
    jog.notes[0] = BusyText(move.axis);
    return JogOutcome::kBusy;
  }
  return JogOutcome::kMoved;
}

}  // namespace

JogMove JogMoveForKey(const std::string& key) {
  if (key == key::kRight) return {.axis = 1, .plus = true};
  if (key == key::kLeft) return {.axis = 1, .plus = false};
  if (key == key::kUp) return {.axis = 2, .plus = true};
  if (key == key::kDown) return {.axis = 2, .plus = false};
  // Axis 0 tells callers the key is no jog.
  return {};
}

JogState StartJogging(const Station& st) {
  JogState jog;
  jog.steps = st.Settings.JogSteps;
  // The fallback keeps `steps` non-empty, so JogStep always has an element to index.
  if (jog.steps.empty()) jog.steps = {kFirstJogStep};
  const auto first = std::find(jog.steps.begin(), jog.steps.end(), kFirstJogStep);
  // Without a 10 in the list the step stays at index 0, the first listed.
  if (first != jog.steps.end()) jog.step = static_cast<size_t>(first - jog.steps.begin());
  return jog;
}

bool ChangeJogStep(JogState& jog, const std::string& key) {
  if (key == key::kPageUp) {
    // At either end the index stays put, yet the key still counts as handled and clears the notes.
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
  // A direction not taken leaves the stored direction as it was.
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
  // The link then stops at the first byte an axis does not take, as CarryOut's link does.
  link.halt_on_refusal = true;
  const JogOutcome checked = CheckJog(st, jog, link, move);
  if (checked != JogOutcome::kMoved) return checked;
  const int step = JogStep(jog);
  if (!SendMove(st, link, move.axis, move.plus, static_cast<float>(step)))
    return JogOutcome::kNoAnswer;
  // Set only after the go was taken, e.g. axis 2, minus, step 100 gives "B -100".
  jog.last = AxisLetter(move.axis) + (move.plus ? " +" : " -") + std::to_string(step);
  return JogOutcome::kMoved;
}

void DrawJogBox(Console& c, const JogState& jog) {
  DrawTerminalPromptBox(c);
  std::string line = "JOG STEP " + std::to_string(JogStep(jog));
  if (!jog.last.empty()) line += "   " + jog.last;
  // Rows 18 to 20, column 3, lie inside the prompt box just drawn.
  c.Locate(18, 3);
  c.Print(line);
  for (int n = 0; n < 2; ++n) {
    c.Locate(19 + n, 3);
    c.Print(jog.notes[n]);
  }
}

}  // namespace tqr
