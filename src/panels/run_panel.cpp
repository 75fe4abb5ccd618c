#include "panels/run_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "panels/axis_limits.h"
#include "panels/panel_canvas.h"
#include "program/command_set.h"
#include "station/list_view.h"

namespace tqr {
namespace {

constexpr Box kBox = PanelBox(kRunPanelWidth);
constexpr int kTextCol = kBox.left + 2;
constexpr int kTextWidth = kBox.Right() - 1 - kTextCol;  // a blank before the frame

// Rows of the panel, counted from 1.
constexpr int kStateRow = 2;
constexpr int kCountsRow = 3;
constexpr int kLinesRule = 4;
constexpr int kFirstLineRow = 5;
constexpr int kWaitRule = 10;
constexpr int kWaitRow = 11;
constexpr int kLoopsRule = 13;
constexpr int kFirstLoopRow = 14;
constexpr int kIoRule = 16;
constexpr int kOutputsRow = 17;
constexpr int kInputsRow = 18;
constexpr int kAxesRow = 19;
constexpr int kBreakpointsRule = 20;
constexpr int kBreakpointsRow = 21;
constexpr int kKeysRow = 22;
constexpr int kStopKeyRow = 23;

// Prints inside the box from `col`, cut at its right edge.
void Text(Screen& s, int row, int col, std::string_view text, int fg = kBlack) {
  BoxText(s, kBox, row, col, text, fg);
}

std::string Tenths(long tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string StateText(const RunView& view) {
  switch (view.phase) {
    case RunPhase::kRunning:
      return "RUNNING";
    case RunPhase::kBreak:
      return "BREAK AT LINE " + std::to_string(view.break_line);
    case RunPhase::kHeld:
      return "HELD AT LINE " + std::to_string(view.break_line);
    case RunPhase::kStopped:
      return "STOPPED AT LINE " + std::to_string(view.end_line);
    case RunPhase::kIdle:
      break;
  }
  const std::string at = " AT LINE " + std::to_string(view.end_line);
  switch (view.ending) {
    case RunEnding::kEnded:
      return "ENDED" + at;
    case RunEnding::kBusy:
      return std::string(view.end_axis == 1 ? "AXIS A" : "AXIS B") + " BUSY" + at;
    case RunEnding::kPastLimit:
      return std::string(view.end_axis == 1 ? "AXIS A" : "AXIS B") + " PAST LIMIT" + at;
    case RunEnding::kPositionUnknown:
      return std::string(view.end_axis == 1 ? "A" : "B") + " POSITION UNKNOWN" + at;
    case RunEnding::kStopped:
    case RunEnding::kNone:
      break;
  }
  return "IDLE";
}

// Items on `rows` rows from `first_row`, two blanks apart; those that do not fit are
// counted at the end of the last row.
void ItemRows(Screen& s, int first_row, int rows, const std::vector<std::string>& items) {
  if (items.empty()) {
    Text(s, first_row, kTextCol, "NONE");
    return;
  }
  constexpr size_t kWidth = kTextWidth;
  size_t next = 0;
  for (int r = 0; r < rows && next < items.size(); ++r) {
    std::string line;
    const bool last_row = r == rows - 1;
    while (next < items.size()) {
      const std::string item = (line.empty() ? "" : "  ") + items[next];
      const size_t left_over = items.size() - next - 1;
      // On the last row an item stays only if the count of the rest still fits, or
      // the rest itself does.
      size_t whole = line.size() + item.size();
      for (size_t k = next + 1; k < items.size() && whole <= kWidth; ++k)
        whole += 2 + items[k].size();
      const size_t tail = last_row && left_over > 0 && whole > kWidth
                              ? 2 + 1 + std::to_string(left_over).size() + 5
                              : 0;
      if (line.size() + item.size() + tail > kWidth) break;
      line += item;
      ++next;
    }
    if (last_row && next < items.size())
      line += (line.empty() ? "+" : "  +") + std::to_string(items.size() - next) + " MORE";
    Text(s, first_row + r, kTextCol, line);
  }
}

void Lamps(Screen& s, int row, std::string_view label, const std::array<int8_t, 6>& states) {
  Text(s, row, kTextCol, label);
  for (int n = 1; n <= 6; ++n) {
    const int col = kTextCol + 5 + (n - 1) * 4;
    Text(s, row, col, std::to_string(n));
    const int8_t state = states[static_cast<size_t>(n - 1)];
    const char lamp = state < 0 ? '?' : state == 1 ? glyph::kLampOn : glyph::kLampOff;
    Text(s, row, col + 1, std::string(1, lamp), state == 1 ? kRed : kBlack);
  }
}

std::string WaitText(const RunView& view) {
  switch (view.wait) {
    case RunWait::kTime:
      return "WAIT   " + Tenths(view.wait_tenths) + " S LEFT";
    case RunWait::kInputs:
      return "INPUTS 6-1  " + view.pattern;
    case RunWait::kFinish: {
      std::string text(MnemonicOf(Op::kFnsh));
      if (view.finish_axis != 0)
        text += std::string("   AXIS ") + (view.finish_axis == 1 ? "A" : "B");
      return text;
    }
    case RunWait::kNothing:
      break;
  }
  return "NOTHING";
}

// The inputs last read, input 6 first as a pattern names them.
std::string InputsAsPattern(const RunView& view) {
  std::string text;
  for (int n = 6; n >= 1; --n) {
    const int8_t state = view.inputs[static_cast<size_t>(n - 1)];
    text += state < 0 ? '?' : static_cast<char>('0' + state);
  }
  return text;
}

// A piece of a row: its text, its colour and the blanks before it.
struct Piece {
  std::string text;
  int fg = kBlack;
  int gap = 0;
};

// The enabled axes, each with its limits where it has any. A row too wide for the
// box loses its label first, then the limits.
void AxesRow(Screen& s, const RunView& view) {
  const bool enabled[2] = {view.axis_a, view.axis_b};
  const auto row = [&](bool labelled, bool limits) {
    std::vector<Piece> pieces;
    if (labelled) pieces.push_back({"AXES"});
    for (size_t i = 0; i < 2; ++i) {
      const std::string range = limits ? RangeText(view.limits[i]) : "";
      std::string state = std::string(i == 0 ? "A " : "B ") + (enabled[i] ? "ON" : "OFF");
      // Without limits the state takes five columns, so B stands where it always has.
      if (range.empty()) state.resize(5, ' ');
      const int gap = pieces.empty() ? 0 : i == 0 ? 1 : 2;
      pieces.push_back({state, enabled[i] ? kRed : kBlack, gap});
      if (!range.empty()) pieces.push_back({range, kBlack, 1});
    }
    return pieces;
  };
  const auto width = [](const std::vector<Piece>& pieces) {
    int total = 0;
    for (const Piece& piece : pieces) total += piece.gap + static_cast<int>(piece.text.size());
    return total;
  };
  std::vector<Piece> pieces = row(true, true);
  if (width(pieces) > kTextWidth) pieces = row(false, true);
  if (width(pieces) > kTextWidth) pieces = row(true, false);
  int col = kTextCol;
  for (const Piece& piece : pieces) {
    col += piece.gap;
    Text(s, kAxesRow, col, piece.text, piece.fg);
    col += static_cast<int>(piece.text.size());
  }
}

void DrawRun(Screen& s, const RunView& view) {
  StartPanel(s, kBox, " HOST RUN ");

  const bool urgent = view.phase == RunPhase::kRunning || view.phase == RunPhase::kBreak ||
                      view.phase == RunPhase::kHeld;
  Text(s, kStateRow, kTextCol, StateText(view), urgent ? kRed : kBlack);
  const std::string lines = "LINES " + std::to_string(view.lines_done);
  Text(s, kCountsRow, kTextCol, "TIME " + Tenths(view.tenths) + " S");
  Text(s, kCountsRow, kBox.Right() - 1 - static_cast<int>(lines.size()), lines);

  DrawRule(s, kBox, kLinesRule, " PROGRAM ");
  int row = kFirstLineRow;
  for (const RunLineView& line : view.lines) {
    const bool current = line.number == view.current;
    std::string text = current ? ">" : " ";
    text += line.breakpoint ? kBreakpointMark : ' ';
    text += RightAligned(std::to_string(line.number), 4) + " " + line.mnemonic;
    if (!line.param1.empty())
      text += std::string(std::max<size_t>(1, 5 - line.mnemonic.size()), ' ') + line.param1;
    if (!line.param2.empty()) text += " " + line.param2;
    Text(s, row++, kTextCol, text, current ? kRed : kBlack);
  }

  DrawRule(s, kBox, kWaitRule, " WAITS FOR ");
  Text(s, kWaitRow, kTextCol, WaitText(view));
  if (view.wait == RunWait::kInputs)
    Text(s, kWaitRow + 1, kTextCol, "READ        " + InputsAsPattern(view));

  DrawRule(s, kBox, kLoopsRule, " LOOP COUNTERS (LINE:COUNT) ");
  std::vector<std::string> loops;
  for (const RunLoopView& loop : view.loops)
    loops.push_back(std::to_string(loop.line) + ":" + std::to_string(loop.counter));
  ItemRows(s, kFirstLoopRow, 2, loops);

  DrawRule(s, kBox, kIoRule, " OUTPUTS, INPUTS READ, AXES ");
  Lamps(s, kOutputsRow, MnemonicOf(Op::kOut), view.outputs);  // the lines that set them
  Lamps(s, kInputsRow, "IN", view.inputs);
  AxesRow(s, view);

  DrawRule(s, kBox, kBreakpointsRule, " BREAKPOINTS ");
  std::vector<std::string> breakpoints;
  for (int line : view.breakpoints) breakpoints.push_back(std::to_string(line));
  ItemRows(s, kBreakpointsRow, 1, breakpoints);
  Text(s, kKeysRow, kTextCol, "B BREAKPOINT  C CONTINUE");
  Text(s, kStopKeyRow, kTextCol, "SHIFT-F8 STOPS THE CARD");
}

}  // namespace

void DrawRunPanel(const RunView& view, std::span<Cell> cells) {
  Screen canvas;
  DrawRun(canvas, view);
  CopyPanel(canvas, kRunPanelWidth, cells);
}

bool RunPanel::Wanted() const {
  const RunPhase phase = st_.Run.Phase;
  return phase == RunPhase::kRunning || phase == RunPhase::kBreak || phase == RunPhase::kHeld;
}

bool RunPanel::Changed() {
  // While a run is on its time changes all the time: it is looked at ten times a
  // second. Otherwise only a key changes what it shows, and each look finds it.
  double now = 0;
  if (Running()) {
    now = st_.clock.Now();
    // The slack keeps rounding of the clock from putting a due look off.
    if (drawn_ && now - looked_at_ < kRunPanelRefresh - 1e-6) return false;
    looked_at_ = now;
  }
  seen_ = TakeRunView(st_, now);
  seen_fresh_ = !drawn_ || !(seen_ == shown_);
  return seen_fresh_;
}

void RunPanel::Draw(std::span<Cell> cells) {
  if (!seen_fresh_) {
    const double now = Running() ? st_.clock.Now() : 0;
    if (Running()) looked_at_ = now;
    seen_ = TakeRunView(st_, now);
  }
  shown_ = seen_;
  seen_fresh_ = false;
  drawn_ = true;
  DrawRunPanel(shown_, cells);
}

double RunPanel::NextRefresh() {
  if (!drawn_) return 0;
  if (!Running()) return -1;
  const double wait = looked_at_ + kRunPanelRefresh - st_.clock.Now();
  return wait > 0 ? wait : 0;
}

bool RunPanel::Running() const {
  return st_.Run.Phase == RunPhase::kRunning;
}

}  // namespace tqr
