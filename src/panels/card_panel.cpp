#include "panels/card_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/keys.h"
#include "panels/panel_canvas.h"

namespace tqr {
namespace {

constexpr Box kBox = PanelBox(kCardPanelWidth);
constexpr int kValueWidth = 9;  // one axis's column, right-aligned

// Rows of the panel, counted from 1; with limits shown the rows below the position
// move down by kLimitRows.
constexpr int kAxisHeaderRow = 2;
constexpr int kFirstAxisRow = 3;
constexpr int kFirstProgramRow = 11;  // a line for each axis's program
constexpr int kOutputsRule = 13;
constexpr int kOutputsRow = 14;
constexpr int kInputsRule = 15;
constexpr int kFirstInputRow = 16;
constexpr int kInputKeysRow = 18;
constexpr int kCommandsRule = 19;
constexpr int kFirstCommandRow = 20;
constexpr int kLimitRows = 2;  // MIN POS and MAX POS

// Prints inside the box, cut at its right edge.
void Text(Screen& s, int row, int col, std::string_view text, int fg = kBlack) {
  BoxText(s, kBox, row, col, text, fg);
}

void Lamp(Screen& s, int row, int col, bool on) {
  Text(s, row, col, std::string(1, on ? glyph::kLampOn : glyph::kLampOff), on ? kRed : kBlack);
}

// `text` right-aligned in an axis column; a text too long for it shows as stars.
std::string Column(const std::string& text) {
  if (text.size() > kValueWidth) return std::string(kValueWidth, '*');
  return std::string(kValueWidth - text.size(), ' ') + text;
}

std::string Whole(double value) {
  return std::to_string(std::lround(value));
}

std::string StateText(const CardAxisView& axis) {
  if (!axis.fitted) return "ABSENT";
  if (!axis.moving) return "READY";
  return "RUN " + std::to_string(axis.progress) + "%";
}

struct AxisRow {
  const char* label;
  std::string (*value)(const CardAxisView&);
};

// POSITION first: the limits, when shown, go under it.
const AxisRow kAxisRows[] = {
    {"POSITION", [](const CardAxisView& a) { return std::to_string(a.position); }},
    {"STATE", StateText},
    {"DIRECTION", [](const CardAxisView& a) { return std::string(a.direction < 0 ? "-" : "+"); }},
    {"BASE HZ", [](const CardAxisView& a) { return Whole(a.base_hz); }},
    {"MAX HZ", [](const CardAxisView& a) { return Whole(a.max_hz); }},
    {"ACCEL", [](const CardAxisView& a) { return std::to_string(a.acceleration); }},
    {"DECEL", [](const CardAxisView& a) { return std::to_string(a.deceleration); }},
    {"TO INDEX", [](const CardAxisView& a) { return std::to_string(a.steps_to_index); }},
};

// The line a download put at `offset`, or nullptr where the station did not say.
const ProgramLineAt* LineAtOffset(const CardAxisView& axis, int offset) {
  for (const ProgramLineAt& line : axis.lines)
    if (line.offset == offset) return &line;
  return nullptr;
}

// The program an axis holds: whether it runs, where, and how it ended; the place as
// a line of the station's program where it is known, else as a byte offset.
std::string ProgramText(const CardAxisView& axis) {
  if (axis.program_bytes == 0) return "NO PROGRAM";
  const CardProgramView& program = axis.program;
  const ProgramLineAt* line = LineAtOffset(axis, program.offset);
  const std::string at =
      line ? "LINE " + std::to_string(line->line) : "BYTE " + std::to_string(program.offset);
  switch (program.run) {
    case ProgramRun::kNotStarted:
      return std::to_string(axis.program_bytes) + (axis.program_bytes == 1 ? " BYTE" : " BYTES") +
             " HELD, NOT STARTED";
    case ProgramRun::kRunning:
      if (line) return "RUNS AT " + at + ": " + line->mnemonic;
      return "RUNS AT " + at + (program.command.empty() ? "" : ": " + program.command);
    case ProgramRun::kEnded:
      return "ENDED AFTER ITS LAST BYTE";
    case ProgramRun::kQuit:
      return "ENDED BY ITS Q AT " + at;
    case ProgramRun::kStopped:
      return "STOPPED BY PC AT " + at;
    case ProgramRun::kHalted:
      return "HALTED AT " + at + ": " + (line ? line->mnemonic : program.reason);
  }
  return "";
}

// Lamp n lights for bit 6 - n (outputs) or bit n - 1 (inputs).
bool LampOn(uint8_t bits, int n, bool outputs) {
  return (bits >> (outputs ? 6 - n : n - 1)) & 1;
}

// The input (1-6) that `key` switches over: Shift-F1 to Shift-F6; else 0.
int InputKeyNumber(std::string_view key) {
  for (int n = 1; n <= 6; ++n)
    if (key == key::ShiftF(n)) return n;
  return 0;
}

// The panel for `view` on `s`.
void DrawCard(Screen& s, const CardView& view, const AxesLimits& limits) {
  StartPanel(s, kBox, " SIMULATED CARD ");

  const int label_col = kBox.left + 2;
  const int a_col = label_col + 10;
  const int b_col = a_col + kValueWidth + 1;
  Text(s, kAxisHeaderRow, a_col, Column("AXIS A"));
  Text(s, kAxisHeaderRow, b_col, Column("AXIS B"));
  const int cols[2] = {a_col, b_col};
  const bool limited = AnyLimit(limits);
  const int shift = limited ? kLimitRows : 0;
  int row = kFirstAxisRow;
  for (const AxisRow& line : kAxisRows) {
    Text(s, row, label_col, line.label);
    for (int i = 0; i < 2; ++i) {
      const CardAxisView& axis = view.axes[i];
      const bool shown = axis.fitted || line.value == StateText;
      Text(s, row, cols[i], Column(shown ? line.value(axis) : ""),
           axis.moving && line.value == StateText ? kRed : kBlack);
    }
    ++row;
    if (&line == &kAxisRows[0] && limited) {
      // The limits right under the position they bound; blank for a side without one.
      Text(s, row, label_col, "MIN POS");
      Text(s, row + 1, label_col, "MAX POS");
      for (size_t i = 0; i < 2; ++i) {
        if (!view.axes[i].fitted) continue;
        Text(s, row, cols[i], Column(LimitText(limits[i].min)));
        Text(s, row + 1, cols[i], Column(LimitText(limits[i].max)));
      }
      row += kLimitRows;
    }
  }
  for (int i = 0; i < 2; ++i) {
    const CardAxisView& axis = view.axes[i];
    if (!axis.fitted) continue;
    const bool alert = axis.program_bytes > 0 && (axis.program.run == ProgramRun::kRunning ||
                                                  axis.program.run == ProgramRun::kHalted);
    Text(s, kFirstProgramRow + shift + i, label_col,
         std::string(i == 0 ? "A " : "B ") + ProgramText(axis), alert ? kRed : kBlack);
  }

  DrawRule(s, kBox, kOutputsRule + shift, " OUTPUTS ");
  for (int n = 1; n <= 6; ++n) {
    const int col = label_col + (n - 1) * 5;
    Text(s, kOutputsRow + shift, col, std::to_string(n));
    Lamp(s, kOutputsRow + shift, col + 1, LampOn(view.outputs, n, true));
  }
  // Each input with the key that switches it, three to a row.
  DrawRule(s, kBox, kInputsRule + shift, " INPUTS ");
  for (int n = 1; n <= 6; ++n) {
    const int input_row = kFirstInputRow + shift + (n - 1) / 3;
    const int col = label_col + (n - 1) % 3 * 10;
    Text(s, input_row, col, std::to_string(n));
    Lamp(s, input_row, col + 1, LampOn(view.inputs, n, false));
    Text(s, input_row, col + 3, "S-F" + std::to_string(n));
  }
  Text(s, kInputKeysRow + shift, label_col, "SHIFT-Fn SWITCHES INPUT n");

  DrawRule(s, kBox, kCommandsRule + shift, " LAST COMMANDS ");
  // The latest commands the rows above the box's bottom hold, oldest first.
  row = kFirstCommandRow + shift;
  const size_t room = static_cast<size_t>(kBox.bottom - row);
  const size_t skipped = view.recent.size() > room ? view.recent.size() - room : 0;
  for (size_t n = skipped; n < view.recent.size(); ++n) {
    const CardCommandView& command = view.recent[n];
    Text(s, row, label_col, command.axis == 1 ? "A" : "B");
    Text(s, row, label_col + 3, command.text);
    ++row;
  }
}

}  // namespace

void DrawCardPanel(const CardView& view, std::span<Cell> cells, const AxesLimits& limits) {
  Screen canvas;
  DrawCard(canvas, view, limits);
  CopyPanel(canvas, kCardPanelWidth, cells);
}

bool CardPanel::Busy(const CardView& view) {
  for (const CardAxisView& axis : view.axes)
    if (axis.moving || axis.program.run == ProgramRun::kRunning) return true;
  return false;
}

bool CardPanel::Changed() {
  const double now = clock_.Now();
  if (TooSoon(now)) return false;
  if (!drawn_ || (!Unchanged() && !(board_.View() == shown_))) return true;
  looked_at_ = now;
  return false;
}

void CardPanel::Draw(std::span<Cell> cells) {
  shown_ = board_.View();
  drawn_changes_ = board_.Changes();
  drawn_busy_ = Busy(shown_);
  DrawCardPanel(shown_, cells, limits_);
  drawn_ = true;
  drawn_at_ = clock_.Now();
}

double CardPanel::NextRefresh() {
  if (!drawn_) return 0;
  if (Unchanged()) return -1;
  const CardView view = board_.View();
  const bool same = view == shown_;
  if (same && !Busy(view)) return -1;
  // A slow move may show nothing new for a while: then the next look is a refresh
  // time after the last one, not at once.
  const double due = (same ? std::max(drawn_at_, looked_at_) : drawn_at_) + kCardPanelRefresh;
  const double wait = due - clock_.Now();
  return wait > 0 ? wait : 0;
}

bool CardPanel::TakeKey(std::string_view key) {
  const int input = InputKeyNumber(key);
  if (input == 0) return false;
  board_.ToggleInput(input);
  return true;
}

}  // namespace tqr
