#include "terminal/teach.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "program/command_set.h"
#include "program/jump_follow.h"
#include "station/list_view.h"
#include "station/program_changes.h"

namespace tqr {
namespace {

// What one POS line can carry to the card (two bytes).
constexpr float kLowestPos = 0;
constexpr float kHighestPos = 65535;

ProgramLine Line(Op op, std::string param1 = {}) {
  ProgramLine line;
  line.Mnemonic = MnemonicOf(op);
  line.Param1 = std::move(param1);
  return line;
}

std::string Letter(int axis) {
  return axis == 1 ? "A" : "B";
}

// The axes an AXIS line's letters select, in the order A, B.
std::string AxesOf(std::string_view letters) {
  bool a = false;
  bool b = false;
  for (const char ch : letters) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    a = a || up == 'A';
    b = b || up == 'B';
  }
  return std::string(a ? "A" : "") + (b ? "B" : "");
}

// A current line past the line behind the program would leave a gap that hides the
// taught lines from the program, as in insert mode.
int InsertionLine(const Station& st) {
  const int count = LineCount(st.ProgramTable);
  return static_cast<int>(std::clamp(st.CurrentLine, 1.0f, static_cast<float>(count + 1)));
}

}  // namespace

Teaching TeachLines(const std::array<TaughtAxis, 2>& axes, std::string_view choice) {
  Teaching t;
  std::vector<int> taught;
  for (const int axis : {1, 2}) {
    const TaughtAxis& a = axes[axis - 1];
    std::string& why = t.not_taught[axis - 1];
    if (!a.known) {
      why = Letter(axis) + " NOT TAUGHT: POSITION UNKNOWN";
    } else if (a.position < kLowestPos || a.position > kHighestPos) {
      why = Letter(axis) + " NOT TAUGHT: " + std::to_string(std::lround(a.position)) +
            " PAST 0-65535";
    } else {
      taught.push_back(axis);
    }
  }
  if (taught.empty()) return t;

  std::string addressed(choice);
  auto address = [&](const std::string& letters) {
    if (letters == addressed) return;
    t.lines.push_back(Line(Op::kAxis, letters));
    addressed = letters;
  };
  auto pos = [&](int axis) { return std::to_string(std::lround(axes[axis - 1].position)); };
  // One move per axis, each finished before the next AXIS line: its card check sends
  // steps to index, which would replace the target of a POS not yet started, and an
  // axis still moving would not take it.
  auto move = [&](const std::string& letters, const std::string& target) {
    address(letters);
    t.lines.push_back(Line(Op::kPos, target));
    t.lines.push_back(Line(Op::kGo));
    t.lines.push_back(Line(Op::kFnsh));
  };
  if (taught.size() == 2 && pos(1) == pos(2)) {
    move("AB", pos(1));
  } else {
    for (const int axis : taught) move(Letter(axis), pos(axis));
  }
  // An AXIS line needs a letter: with no axis chosen the taught axes stay chosen.
  if (!choice.empty()) address(std::string(choice));
  return t;
}

std::string AxisChoiceAt(const Station& st, int line) {
  for (int r = std::min(line, kMaxProgramLines + 1) - 1; r >= 1; --r) {
    const ProgramLine& l = st.ProgramTable[r];
    if (LineOp(l) == Op::kAxis) return AxesOf(l.Param1);
  }
  return std::string(st.AxisA.Enabled == 1 ? "A" : "") + (st.AxisB.Enabled == 1 ? "B" : "");
}

int InsertTaughtLines(Station& st, std::span<const ProgramLine> lines, int* followed) {
  ProgramTable& table = st.ProgramTable;
  const int count = LineCount(table);
  const int n = static_cast<int>(lines.size());
  if (count + n > kMaxProgramLines) return 0;
  ChangeRecorder recorder(st);
  const int first = InsertionLine(st);
  for (int r = count; r >= first; --r) table[r + n] = table[r];
  std::copy(lines.begin(), lines.end(), &table[first]);
  // The jumps behind follow their lines, as they do for lines typed in insert mode.
  if (followed != nullptr) *followed = FollowInsertedLines(table, first, n, count);
  recorder.Record(st, "TEACH " + LinesText(first, n), {.at = first, .added = n});
  st.CurrentLine = static_cast<float>(first + n);
  for (int i = 0; i < n; ++i) AdvanceWindowRow(st);
  return first;
}

void Teach(Station& st, JogState& jog) {
  jog.shown = true;
  jog.notes = {};
  std::array<TaughtAxis, 2> axes;
  for (const int axis : {1, 2})
    axes[axis - 1] = {.known = !PositionUnknown(st, axis),
                      .position = st.TerminalPosition[axis - 1]};
  const Teaching t = TeachLines(axes, AxisChoiceAt(st, InsertionLine(st)));
  std::vector<std::string> notes;
  if (!t.lines.empty()) {
    int followed = 0;
    const int first = InsertTaughtLines(st, t.lines, &followed);
    if (first == 0) {
      notes.push_back("PROGRAM FULL - 1000 LINES");
    } else {
      const int last = first + static_cast<int>(t.lines.size()) - 1;
      notes.push_back("TAUGHT LINES " + std::to_string(first) + "-" + std::to_string(last));
      if (followed != 0) notes.push_back(JumpsFollowedText(followed));
    }
  }
  for (const std::string& why : t.not_taught)
    if (!why.empty()) notes.push_back(why);
  for (size_t n = 0; n < notes.size() && n < jog.notes.size(); ++n) jog.notes[n] = notes[n];
}

}  // namespace tqr
