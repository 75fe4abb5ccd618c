#pragma once
// The preview of a program: the host run carried out on a private simulated card and
// a private clock, recorded as a timeline, and the checks of the program as a whole.
// Nothing reaches the station's card and none of the station's state changes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/simulated_board.h"
#include "station/station.h"

namespace tqr {

// Simulated time after which a preview stops a program that has not ended (seconds).
inline constexpr double kPreviewHorizon = 600;
// Passes (and polls inside WAIT and FNSH) after which a program that lets almost no
// time pass is taken to loop for ever.
inline constexpr long kPreviewMostPasses = 100000;

// The card a preview runs on: its axes, its inputs as they stand and, where known,
// the settings of its axes.
struct CardModel {
  FittedAxes fitted = FittedAxes::kBoth;
  uint8_t inputs = 0;  // bit n - 1 set while input n is on
  // With `settings_known`, the speeds, ramps, steps to index and direction of each
  // axis; else the card is taken as start-up resets it.
  bool settings_known = false;
  std::array<CardAxisView, 2> axes{};
  bool Has(int axis) const;
};

// How a preview ended.
enum class PreviewEnd {
  kEnd,          // the run passed the last line
  kQuit,         // a QUIT line
  kHorizon,      // still running when kPreviewHorizon had passed
  kNoTime,       // kPreviewMostPasses passes with (almost) no time passing
  kUnknownLine,  // a line no executor knows would hold the run for ever
  kUntilHolds,   // an UNTL that jumps to itself with inputs that never match
  kAxisMissing,  // an AXIS line names an axis the card does not have
  kNoSuchLine,   // a jump to a line number outside 1 to 1000
  kNoAnswer,     // an enabled axis the card does not have would not take a line
};

// One corner of an axis's position against time; positions run straight between two.
struct AxisPoint {
  double time = 0;    // seconds from the start of the run
  long position = 0;  // steps from where the axis stood at the start
  bool operator==(const AxisPoint&) const = default;
};

// The output latch after a write that changed it.
struct OutputSwitch {
  double time = 0;
  uint8_t outputs = 0;  // output 1 in bit 5, output 6 in bit 0
  bool operator==(const OutputSwitch&) const = default;
};

// A line that started a move.
struct MoveStart {
  double time = 0;
  int axis = 1;  // 1 A, 2 B
  int line = 0;
  bool operator==(const MoveStart&) const = default;
};

// Whom a finding concerns: a run from the PC, the card (a download and a run there),
// or both.
enum class CheckTarget : uint8_t { kBoth, kPc, kCard };

// One finding of the checks, naming its line.
struct CheckEntry {
  int line = 0;
  std::string text;
  CheckTarget target = CheckTarget::kBoth;
  bool travel = false;  // a move past a travel limit, or one no limit can be vouched for
  bool operator==(const CheckEntry&) const = default;
};

// Whether a finding concerns `target` (kBoth: every finding).
bool Concerns(const CheckEntry& entry, CheckTarget target);

struct PreviewResult {
  CardModel card;
  std::array<std::vector<AxisPoint>, 2> axes;  // A, B; the first point at time 0
  uint8_t first_outputs = 0;                   // the latch at the start
  std::vector<OutputSwitch> outputs;
  std::vector<MoveStart> moves;
  std::array<int, 2> move_count{};     // moves started per axis
  std::array<long, 2> end_position{};  // where each axis comes to rest
  double run_time = 0;                 // seconds until the run ended
  double span = 0;                     // seconds the timeline covers (the last move ended)
  PreviewEnd end = PreviewEnd::kEnd;
  int end_line = 0;  // the line the run ended on (0 past the end)
  int end_axis = 0;  // with kNoAnswer: 1 A, 2 B
  std::vector<CheckEntry> checks;
};

// The card as the station has it: its simulated card's axes, settings and inputs, or
// on a real card the axes found at start-up and every input off.
CardModel StationCard(Station& st);
// The checks of the program, line by line: jumps to no line or past the end, LOOP
// counts outside 1 to 32767, unknown mnemonics, a program larger than the card's
// memory, WAITs longer than the horizon, AXIS lines naming an absent axis, operands
// outside the ranges the entry dialogs name, and what a download cannot carry as
// written (a LOOP count over 255; an input or output pattern with an X, or any other
// letter, or past 255; a WAIT with a fraction or past 65535 s; a negative POS or one
// past 65535), with what the card would receive; and the lines whose command the card's
// processor cannot carry out as the download stores it (it halts there).
std::vector<CheckEntry> CheckProgram(const ProgramTable& table, const CardModel& card);
// One finding as the preview lists it: whom it concerns ("PC: ", "CARD: ", "BOTH: "),
// "LINE 12: " and its text.
std::string CheckLineText(const CheckEntry& entry);
// Runs the program as F7 would, from line 1, on a private card that starts as a
// card reset at start-up with the model's settings, every position 0, and returns
// the timeline and the checks, with those only the run shows: a line that sends to an
// axis still moving from an earlier line, and each GO or POS whose move the travel
// limits refuse (the run makes it all the same, from the positions the station holds). `st` only
// lends its state: nothing of it changes, and its card gets no byte.
PreviewResult PreviewProgram(const Station& st, const CardModel& card);
// An axis's position at `time` on its timeline: straight between two corners, the
// last one held after it.
double PositionAt(const std::vector<AxisPoint>& points, double time);
// The end reason as the summary names it.
std::string EndText(const PreviewResult& result);

}  // namespace tqr
