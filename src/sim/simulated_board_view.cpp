// The simulated card as its panel sees it: a snapshot of its state, the inputs the
// operator switches and the latest commands of both axes.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "sim/axis_commands.h"
#include "sim/simulated_board.h"

namespace tqr {

void SimulatedBoard::ToggleInput(int input) {
  if (input < 1 || input > 6) return;
  // Flips the input by passing the opposite of its current bit to SetInput, which also counts the
  // change.
  SetInput(input, (inputs_on_ & (1u << (input - 1))) == 0);
}

void SimulatedBoard::Remember(const CardAxis& a, const std::string& entry) {
  // The axis number comes from which element of axes_ the reference points at.
  const int axis = &a == &axes_[0] ? 1 : 2;
  // Holds at most kRecentCommands entries by dropping the oldest; with four held, a fifth removes
  // the first.
  if (recent_.size() >= CardView::kRecentCommands) recent_.erase(recent_.begin());
  recent_.push_back({axis, entry});
}

void SimulatedBoard::NameLines(int axis, std::vector<ProgramLineAt> lines) {
  State(axis).lines = std::move(lines);
  // Counted in changes_ because the lines are part of what View() shows.
  ++changes_;
}

CardView SimulatedBoard::View() {
  CardView view;
  const double now = clock_.Now();
  for (int i = 0; i < 2; ++i) {
    CardAxis& a = axes_[i];
    // Each axis is advanced and settled before its fields are copied, so the snapshot shows card
    // time now.
    if (a.processor.Running()) Advance(a, time_, now);
    Settle(a, time_);
    const SimulatedAxis& s = a.axis;
    const AxisMove& m = a.move;
    CardAxisView& v = view.axes[i];
    v.fitted = a.fitted;
    v.moving = m.moving;
    v.position = m.moving ? PositionAt(a, now) : s.position;
    if (m.moving) {
      const long total = std::labs(m.end_position - m.start_position);
      const long done = std::labs(v.position - m.start_position);
      // Capped at 99 so a running move never shows 100; for example, 200 of 400 steps gives 50.
      v.progress = static_cast<int>(std::min(99L, done * 100 / total));
    }
    v.direction = s.direction;
    v.base_hz = CodeRate(s.base_code, s.divider);
    v.max_hz = CodeRate(s.max_code, s.divider);
    v.acceleration = s.acceleration;
    v.deceleration = s.deceleration;
    v.steps_to_index = s.steps_to_index;
    v.program_bytes = s.program.size();
    v.started = a.started;
    v.program = a.processor.view;
    // The processor's own view holds no command text; it is filled here from memory at the current
    // offset.
    v.program.command = ShownCommand(a);
    v.lines = a.lines;
  }
  view.outputs = outputs_;
  view.inputs = inputs_on_;
  view.recent = recent_;
  return view;
}

}  // namespace tqr
