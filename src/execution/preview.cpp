#include "execution/preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "board/axis_parameters.h"
#include "board/detection.h"
#include "board/motion.h"
#include "board/port_map.h"
#include "execution/download.h"
#include "execution/host_run.h"
#include "program/command_set.h"
#include "sim/axis_commands.h"

namespace tqr {
namespace {

// Every clock read costs this much simulated time, a nap a millisecond: the card's
// handshake limits still run out, in a few hundred polls, not in millions.
constexpr double kReadStep = 10e-6;  // seconds
constexpr double kNapStep = 0.001;   // seconds
// A wait on the keyboard lasts at least this long, so that the last millisecond of a
// WAIT is not watched in ten-microsecond reads.
constexpr double kShortestIdle = 0.001;  // seconds
// A pass that lets less time pass than this counts towards kPreviewMostPasses.
constexpr double kQuickPass = 0.0005;  // seconds
// The inputs of a preview never change, so a run that only waits on them may sleep
// this long between reads there, however often the host run reads them.
constexpr double kInputWaitIdle = 0.020;  // seconds

// Time that passes only when the run reads it, naps or waits on the keyboard.
class PreviewClock final : public Clock {
 public:
  double Now() override {
    const double t = now_;
    if (!still_) now_ += kReadStep;
    return t;
  }
  void Nap() override { now_ += kNapStep; }
  void Advance(double seconds) { now_ += seconds; }
  double Peek() const { return now_; }
  // While held, reads do not move time on (the preview's own looking at the card).
  void Hold(bool still) { still_ = still; }

 private:
  double now_ = 0;
  bool still_ = false;
};

// Where a running move began; it runs at a fixed rate to its end.
struct RunningMove {
  bool on = false;
  long line_run = 0;  // the line run (PreviewRun::line_runs_) that started it
  double start = 0;   // seconds from the start of the run
  long from = 0;      // steps
  double rate = 1;    // steps per second
};

class PreviewRun;

// The private card's ports, watched: each byte the card takes may start or end a move,
// each write of the outputs may switch them.
class WatchedPorts final : public PortIo {
 public:
  WatchedPorts(SimulatedBoard& card, PreviewRun& run, uint16_t base)
      : card_(card), run_(run), base_(base) {}
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  SimulatedBoard& card_;
  PreviewRun& run_;
  uint16_t base_;
};

// A keyboard nobody types on: a wait on it lets its time pass on the private clock, and
// it answers F8 when the preview has seen enough. The run idles only while held on a
// line no executor knows, which nothing ends but a stop key.
class PreviewConsole final : public Console {
 public:
  PreviewConsole(PreviewClock& clock, PreviewRun& run) : clock_(clock), run_(run) {}
  std::string ReadKey() override;
  void Idle() override;
  void IdleFor(double seconds) override;
  void Bell() override {}

 private:
  PreviewClock& clock_;
  PreviewRun& run_;
};

class PreviewRun {
 public:
  PreviewRun(const Station& st, const CardModel& model)
      : base_(port::PortNumber(st.BaseAddress, 0)),
        card_(clock_, base_, model.fitted),
        ports_(card_, *this, base_),
        console_(clock_, *this),
        run_(console_, clock_, ports_, st.printer, st.WorkingDirectory) {
    result_.card = model;
    CopyState(st);
    Prepare(model);
    run_.NoteRefusedMove = [this](const LimitRefusal& refusal) { PastLimit(refusal); };
  }

  PreviewResult Run() {
    recording_ = true;
    const RunResult ran = RunPasses(run_);
    result_.run_time = Elapsed();
    switch (ran.end) {
      case RunEnd::kStopped:
        result_.end = stop_;
        break;
      case RunEnd::kQuit:
        result_.end = PreviewEnd::kQuit;
        break;
      case RunEnd::kEnd:
      case RunEnd::kBreak:      // not in a run that passes breakpoints
      case RunEnd::kHeld:       // nobody holds a preview's run
      case RunEnd::kPastLimit:  // its refused moves are noted and made
        result_.end = PreviewEnd::kEnd;
        break;
      case RunEnd::kAxisMissing:
        result_.end = PreviewEnd::kAxisMissing;
        result_.end_line = TableRow(run_.CurrentLine);
        break;
      case RunEnd::kNoSuchLine:
        result_.end = PreviewEnd::kNoSuchLine;
        result_.end_line = TableRow(run_.CurrentLine);
        break;
      case RunEnd::kNoAnswer:
        result_.end = PreviewEnd::kNoAnswer;
        result_.end_line = TableRow(run_.CurrentLine);
        result_.end_axis = ran.missing_axis;
        break;
    }
    if (result_.end == PreviewEnd::kHorizon) result_.run_time = kPreviewHorizon;
    // Moves still running go on after the run: let them end, to see where.
    clock_.Advance(1e7);
    Watch();
    result_.span = result_.run_time;
    for (int i = 0; i < 2; ++i) {
      result_.end_position[i] = last_position_[i];
      if (result_.end != PreviewEnd::kHorizon && !result_.axes[i].empty())
        result_.span = std::max(result_.span, result_.axes[i].back().time);
    }
    result_.checks = std::move(moving_);
    return std::move(result_);
  }

  // Before and after each byte the card takes.
  void Watch() {
    if (!recording_) return;
    clock_.Hold(true);
    const double now = Elapsed();
    for (int i = 0; i < 2; ++i) {
      const int axis = i + 1;
      if (!result_.card.Has(axis)) continue;
      const bool moving = card_.Moving(axis);
      const long position = card_.Axis(axis).position;  // where a running move began
      std::vector<AxisPoint>& points = result_.axes[i];
      RunningMove& move = moves_[i];
      if (move.on && !moving) {
        const double end =
            move.start + static_cast<double>(std::labs(position - move.from)) / move.rate;
        points.push_back({end, position});
        move.on = false;
        last_position_[i] = position;
      }
      if (!moving && position != last_position_[i]) {  // set to zero
        points.push_back({now, last_position_[i]});
        points.push_back({now, position});
        last_position_[i] = position;
      }
      if (moving && !move.on) {
        points.push_back({now, position});
        const double rate = card_.StepRate(axis);
        move = {true, line_runs_, now, position, rate > 0 ? rate : 1};
        result_.moves.push_back({now, axis, TableRow(run_.CurrentLine)});
        ++result_.move_count[i];
      }
    }
    clock_.Hold(false);
  }

  // At every port access: a line that sends to an enabled axis whose move an earlier
  // line started. On the card such a command would wait for the move; from the PC the
  // axis does not take it.
  void LookForMovingAxes() {
    if (!recording_) return;
    const int row = TableRow(run_.CurrentLine);
    NewLineRun(row);
    if (row == 0) return;
    const ProgramLine& line = run_.ProgramTable[row];
    const Op op = LineOp(line);
    if (!CommandFor(op).addresses_axes || op == Op::kFnsh) return;
    clock_.Hold(true);
    for (const int axis : {1, 2}) {
      const RunningMove& move = moves_[axis - 1];
      if (run_.Axis(axis).Enabled != 1 || !result_.card.Has(axis) || !move.on ||
          move.line_run == line_runs_ || !card_.Moving(axis))
        continue;
      CheckEntry finding{
          row, std::string("AXIS ") + (axis == 1 ? "A" : "B") + " STILL MOVING (FNSH BEFORE IT?)",
          CheckTarget::kPc};
      if (std::find(moving_.begin(), moving_.end(), finding) == moving_.end())
        moving_.push_back(std::move(finding));
    }
    clock_.Hold(false);
  }

  // A move the travel limits refuse: a run from the PC would end there, and the card,
  // which knows no limits, would drive past.
  void PastLimit(const LimitRefusal& refusal) {
    if (!recording_) return;
    CheckEntry finding{TableRow(run_.CurrentLine), LimitRefusalText(refusal), CheckTarget::kBoth,
                       true};
    if (std::find(moving_.begin(), moving_.end(), finding) == moving_.end())
      moving_.push_back(std::move(finding));
  }

  void OutputsWritten(uint8_t value) {
    if (!recording_) return;
    const uint8_t before =
        result_.outputs.empty() ? result_.first_outputs : result_.outputs.back().outputs;
    if (value != before) result_.outputs.push_back({Elapsed(), value});
  }

  // Whether the run sleeps in a WAIT or an FNSH rather than waiting on its inputs.
  bool TimedWait() const {
    const Op op = LineOp(LineAt(run_.ProgramTable, run_.CurrentLine));
    return op == Op::kWait || op == Op::kFnsh;
  }

  void RequestStop() { run_.StopRequested = true; }

  // The run is held on a line no executor knows.
  void Held() {
    held_ = true;
    Stop(PreviewEnd::kUnknownLine, TableRow(run_.CurrentLine));
  }

  // At every pass and every poll of a WAIT or an FNSH.
  bool ShouldStop() {
    if (held_) return true;
    // A pass begins a line afresh, also the line it began at before (a loop back).
    if (!TimedWait()) last_row_ = -1;
    const double now = clock_.Peek();
    if (now - last_key_read_ < kQuickPass && ++quick_passes_ > kPreviewMostPasses)
      return Stop(PreviewEnd::kNoTime, 0);
    last_key_read_ = now;
    if (Elapsed() >= kPreviewHorizon) return Stop(PreviewEnd::kHorizon, TableRow(run_.CurrentLine));
    const int row = TableRow(run_.CurrentLine);
    if (row == 0) return false;
    const ProgramLine& line = run_.ProgramTable[row];
    // Inputs do not change during a preview: an UNTL that waits on its own line and
    // does not match now never will.
    if (LineOp(line) == Op::kUntl && std::nearbyint(TextValue(line.Param2)) == row &&
        !MatchInputs(run_, line.Param1))
      return Stop(PreviewEnd::kUntilHolds, row);
    return false;
  }

 private:
  // The state a host run starts from: all of the station's, on the private card and
  // clock, from line 1 as F7 starts.
  void CopyState(const Station& st) {
    static_cast<StationState&>(run_) = st;
    run_.SimulatedCard = nullptr;
    run_.CardStopped = false;
    run_.StopRequested = false;
    run_.Run = {};
    run_.SavedLine = st.CurrentLine;
    run_.CurrentLine = 1;
  }

  // The card as start-up leaves it, with the station's outputs and the inputs given.
  void Prepare(const CardModel& model) {
    BoardLink link = run_.Board();
    const float base = run_.BaseAddress;
    for (const int axis : {1, 2}) {
      if (!model.Has(axis)) continue;
      const float n = static_cast<float>(axis);
      InitAxis(link, base, n);
      if (!model.settings_known) continue;
      const CardAxisView& settings = model.axes[axis - 1];
      SetSpeeds(link, base, n, static_cast<float>(settings.base_hz),
                static_cast<float>(settings.max_hz));
      SetAcceleration(link, base, n, static_cast<float>(settings.acceleration));
      SetDeceleration(link, base, n, static_cast<float>(settings.deceleration));
      SetIndexCount(link, base, n, static_cast<float>(settings.steps_to_index));
      if (settings.direction < 0) SetDirectionMinus(link, base, n);
    }
    WriteOutputs(link, run_.BaseAddress, run_.OutputStates);
    for (int input = 1; input <= 6; ++input)
      card_.SetInput(input, (model.inputs >> (input - 1)) & 1);
    result_.first_outputs = card_.Outputs();
    start_ = clock_.Peek();
    last_key_read_ = -1;
    for (int i = 0; i < 2; ++i) {
      if (!model.Has(i + 1)) continue;
      last_position_[i] = card_.Axis(i + 1).position;
      result_.axes[i].push_back({0, last_position_[i]});
    }
  }

  // Counts the lines run: a port access on another line than the last one begins one.
  void NewLineRun(int row) {
    if (row == last_row_) return;
    last_row_ = row;
    ++line_runs_;
  }

  bool Stop(PreviewEnd end, int line) {
    stop_ = end;
    result_.end_line = line;
    return true;
  }

  double Elapsed() const { return clock_.Peek() - start_; }

  PreviewClock clock_;
  uint16_t base_;
  SimulatedBoard card_;
  WatchedPorts ports_;
  PreviewConsole console_;
  Station run_;
  PreviewResult result_;
  std::array<RunningMove, 2> moves_{};
  std::array<long, 2> last_position_{};
  bool recording_ = false;
  bool held_ = false;
  double start_ = 0;
  double last_key_read_ = -1;
  long quick_passes_ = 0;
  long line_runs_ = 0;
  int last_row_ = -1;
  std::vector<CheckEntry> moving_;  // lines that send to a moving axis or pass a limit
  PreviewEnd stop_ = PreviewEnd::kHorizon;
};

uint8_t WatchedPorts::In(uint16_t port) {
  run_.LookForMovingAxes();
  return card_.In(port);
}

void WatchedPorts::Out(uint16_t port, uint8_t value) {
  run_.LookForMovingAxes();
  const int offset = static_cast<uint16_t>(port - base_);
  const bool strobe =
      offset == port::kControl && (value == port::kWriteStrobeA || value == port::kWriteStrobeB);
  if (strobe) run_.Watch();
  card_.Out(port, value);
  if (strobe) run_.Watch();
  if (offset == port::kOutputs) run_.OutputsWritten(value);
}

std::string PreviewConsole::ReadKey() {
  if (run_.ShouldStop()) run_.RequestStop();
  return "";
}

void PreviewConsole::Idle() {
  run_.Held();
}

void PreviewConsole::IdleFor(double seconds) {
  const double shortest = run_.TimedWait() ? kShortestIdle : kInputWaitIdle;
  clock_.Advance(std::max(seconds, shortest));
}

// The nearest whole line a jump names.
float JumpTarget(const std::string& param) {
  return std::nearbyint(TextValue(param));
}

// The parameter that holds the jump target of a line, or none.
const std::string* JumpParam(const ProgramLine& line) {
  const int field = LineParamField(LineOp(line));
  return field == 0 ? nullptr : &line.Field(field);
}

// A first operand outside the range the entry dialog names.
std::optional<std::string> RangeFinding(const ProgramLine& line) {
  const Param& param = FindCommand(line.Mnemonic).params[0];
  if (param.kind != ParamKind::kNumber || param.low == param.high) return std::nullopt;
  const float p1 = TextValue(line.Param1);
  const std::string head = line.Mnemonic + " " + NumberTextTrimmed(p1) + ", NOT ";
  const std::string low = NumberTextTrimmed(param.low);
  const std::string high = NumberTextTrimmed(param.high);
  if (param.ends_only) {
    if (p1 == param.low || p1 == param.high) return std::nullopt;
    return head + low + " OR " + high;
  }
  if (p1 >= param.low && p1 <= param.high) return std::nullopt;
  return head + low + " TO " + high;
}

// What a download sends for a line the card runs but cannot take as written: a LOOP
// count past the card's, a position as two bytes.
std::optional<std::string> TransferFinding(const ProgramLine& line) {
  const std::string& m = line.Mnemonic;
  const SentOperand sent_as = SentOperandOf(LineOp(line));
  const float p1 = TextValue(line.Param1);
  const std::array<uint8_t, 2> bytes = NumberBytes(p1);
  const int word = bytes[0] + 256 * bytes[1];
  if (sent_as == SentOperand::kLoopCount) {
    const double times = CardLoopTimes(line);
    if (times > kMostCardLoopTimes && times <= kMostLoopTimes)  // else the count is noted
      return "LOOP COUNT " + NumberTextTrimmed(times) + ", LIMIT " +
             std::to_string(kMostCardLoopTimes);
  }
  // Patterns and WAIT seconds need none: the card halts at their lines.
  if (sent_as == SentOperand::kWord && !(p1 >= 0 && p1 <= 65535))
    return m + " " + NumberTextTrimmed(p1) + " SENT AS " + std::to_string(word);
  return std::nullopt;
}

// Findings in line order, those of one line as they were found.
void SortByLine(std::vector<CheckEntry>& checks) {
  std::stable_sort(checks.begin(), checks.end(),
                   [](const CheckEntry& a, const CheckEntry& b) { return a.line < b.line; });
}

// The fitted axes from whether A and B are there.
FittedAxes Fitted(bool a, bool b) {
  return a && b ? FittedAxes::kBoth : a ? FittedAxes::kA : b ? FittedAxes::kB : FittedAxes::kNone;
}

}  // namespace

bool CardModel::Has(int axis) const {
  return HasAxis(fitted, axis);
}

CardModel StationCard(Station& st) {
  CardModel model;
  if (st.SimulatedCard != nullptr) {
    const CardView view = st.SimulatedCard->View();
    model.fitted = Fitted(view.axes[0].fitted, view.axes[1].fitted);
    model.inputs = view.inputs;
    model.settings_known = true;
    model.axes = view.axes;
    return model;
  }
  model.fitted = Fitted(CodeHasAxis(st.DetectionCode, 1), CodeHasAxis(st.DetectionCode, 2));
  return model;
}

std::vector<CheckEntry> CheckProgram(const ProgramTable& table, const CardModel& card) {
  using enum CheckTarget;
  std::vector<CheckEntry> checks;
  const int count = LineCount(table);
  int bytes = 0;
  int first_beyond = 0;  // the first line past the card's memory
  for (int n = 1; n <= count; ++n) {
    const ProgramLine& line = table[n];
    auto note = [&](CheckTarget target, std::string text) {
      checks.push_back({n, std::move(text), target});
    };
    const Op op = LineOp(line);
    // A download stores nothing for an unknown line: only a run from the PC meets it.
    if (op == Op::kUnknown) note(kPc, "UNKNOWN COMMAND " + line.Mnemonic);
    if (const std::string* param = JumpParam(line)) {
      const float target = JumpTarget(*param);
      if (TableRow(target) == 0)
        note(kBoth, line.Mnemonic + " TO " + NumberTextTrimmed(target) + ", NOT 1 TO 1000");
      else if (target > count)
        note(kBoth, line.Mnemonic + " TO " + NumberTextTrimmed(target) + ", PAST THE END");
      if (line.TargetDeleted) note(kBoth, line.Mnemonic + " " + *param + " NAMED A DELETED LINE");
    }
    if (op == Op::kLoop) {
      const double times = std::nearbyint(TextValue(line.Param2));
      if (!(times >= 1 && times <= kMostLoopTimes))
        note(kBoth, "LOOP COUNT " + NumberTextTrimmed(times) + ", NOT 1 TO " +
                        std::to_string(kMostLoopTimes));
    }
    if (op == Op::kWait && TextValue(line.Param1) > kPreviewHorizon)
      note(kPc, "WAIT " + NumberTextTrimmed(TextValue(line.Param1)) + " S, OVER 10 MINUTES");
    if (const auto finding = RangeFinding(line)) note(kBoth, *finding);
    // Where the card halts, what its operand would have been does not matter.
    const char stored = StoredLetterOf(op);
    if (stored != 0 && !ProgramCarries(static_cast<uint8_t>(stored)))
      note(kCard, line.Mnemonic + " " + line.Param1 + " IS NOT CARRIED BY A DOWNLOAD");
    else if (const auto finding = TransferFinding(line))
      note(kCard, *finding);
    if (op == Op::kAxis) {
      bool named[2] = {};
      for (const char ch : line.Param1) {
        if (ch == 'A' || ch == 'a') named[0] = true;
        if (ch == 'B' || ch == 'b') named[1] = true;
      }
      for (const int axis : {1, 2}) {
        if (named[axis - 1] && !card.Has(axis))
          note(kPc, std::string("AXIS ") + (axis == 1 ? "A" : "B") + " NOT ON THE CARD");
      }
    }
    bytes += CommandFor(op).bytes;
    if (bytes > kProgramMemoryBytes && first_beyond == 0) first_beyond = n;
  }
  if (first_beyond != 0) {
    checks.push_back(
        {first_beyond,
         "PROGRAM " + std::to_string(bytes) + " BYTES, CARD " + std::to_string(kProgramMemoryBytes),
         kCard});
    SortByLine(checks);
  }
  return checks;
}

bool Concerns(const CheckEntry& entry, CheckTarget target) {
  return target == CheckTarget::kBoth || entry.target == CheckTarget::kBoth ||
         entry.target == target;
}

std::string CheckLineText(const CheckEntry& entry) {
  const char* mark = entry.target == CheckTarget::kPc     ? "PC: "
                     : entry.target == CheckTarget::kCard ? "CARD: "
                                                          : "BOTH: ";
  return mark + ("LINE " + std::to_string(entry.line) + ": " + entry.text);
}

PreviewResult PreviewProgram(const Station& st, const CardModel& card) {
  // A whole second station with its program table: too large for the stack.
  auto run = std::make_unique<PreviewRun>(st, card);
  PreviewResult result = run->Run();
  std::vector<CheckEntry> checks = CheckProgram(st.ProgramTable, card);
  checks.insert(checks.end(), result.checks.begin(), result.checks.end());
  SortByLine(checks);
  result.checks = std::move(checks);
  return result;
}

double PositionAt(const std::vector<AxisPoint>& points, double time) {
  if (points.empty()) return 0;
  const auto after = std::upper_bound(points.begin(), points.end(), time,
                                      [](double t, const AxisPoint& p) { return t < p.time; });
  if (after == points.begin()) return static_cast<double>(points.front().position);
  const AxisPoint& a = *(after - 1);
  if (after == points.end() || after->time <= a.time) return static_cast<double>(a.position);
  const double part = (time - a.time) / (after->time - a.time);
  return static_cast<double>(a.position) + part * static_cast<double>(after->position - a.position);
}

std::string EndText(const PreviewResult& result) {
  const std::string line = std::to_string(result.end_line);
  switch (result.end) {
    case PreviewEnd::kEnd:
      return "END OF PROGRAM";
    case PreviewEnd::kQuit:
      return std::string(MnemonicOf(Op::kQuit));
    case PreviewEnd::kHorizon:
      return "STILL RUNNING AFTER 10 MIN";
    case PreviewEnd::kNoTime:
      return "STILL RUNNING AFTER " + std::to_string(kPreviewMostPasses) + " PASSES";
    case PreviewEnd::kUnknownLine:
      return "HELD AT LINE " + line + ": UNKNOWN COMMAND";
    case PreviewEnd::kUntilHolds:
      return "HELD AT LINE " + line + ": UNTL NEVER MATCHES";
    case PreviewEnd::kAxisMissing:
      return "LINE " + line + ": AXIS NOT ON THE CARD";
    case PreviewEnd::kNoSuchLine:
      return "LINE " + line + ": JUMP TO NO LINE";
    case PreviewEnd::kNoAnswer:
      return NoAnswerOnLineText(result.end_line, result.end_axis);
  }
  return {};
}

}  // namespace tqr
