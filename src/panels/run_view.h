#pragma once
// A read-only snapshot of the host run, taken at one moment: what the run panel
// shows of the program being run, what it waits for and what it last read and wrote.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "panels/axis_limits.h"
#include "station/station.h"

namespace tqr {

// One program line as the panel lists it.
struct RunLineView {
  int number = 0;  // 1 to 1000
  bool breakpoint = false;
  std::string mnemonic;
  std::string param1;
  std::string param2;
  bool operator==(const RunLineView&) const = default;
};

// What the line being carried out waits for.
enum class RunWait {
  kNothing,
  kTime,    // a WAIT: `wait_tenths` left
  kInputs,  // an UNTL or INPT: `pattern` against the inputs last read
  kFinish,  // an FNSH: the move of `finish_axis`
};

struct RunLoopView {
  int line = 0;     // a LOOP line
  int counter = 0;  // its counter
  bool operator==(const RunLoopView&) const = default;
};

struct RunView {
  static constexpr int kNeighbours = 2;  // lines listed on each side of the current one

  RunPhase phase = RunPhase::kIdle;
  int break_line = 0;                   // with RunPhase::kBreak or kHeld
  RunEnding ending = RunEnding::kNone;  // how the last run ended
  int end_line = 0;
  int end_axis = 0;                // with kBusy, kPastLimit, kPositionUnknown: 1 A, 2 B
  int current = 0;                 // CurrentLine, 0 when it names no line of the table
  std::vector<RunLineView> lines;  // the current line and its neighbours that exist
  RunWait wait = RunWait::kNothing;
  long wait_tenths = 0;             // tenths of a second left of a WAIT
  std::string pattern;              // the inputs an UNTL or INPT tests, input 6 first
  int finish_axis = 0;              // 1 A, 2 B
  std::vector<RunLoopView> loops;   // every LOOP line of the program
  std::array<int8_t, 6> outputs{};  // outputs 1 to 6 as last written: 0, 1
  std::array<int8_t, 6> inputs{-1, -1, -1, -1, -1, -1};  // inputs 1 to 6 as last read: -1 not read
  bool axis_a = false;                                   // enabled
  bool axis_b = false;
  AxesLimits limits{};           // the travel limits the settings give
  std::vector<int> breakpoints;  // lines that have one, in order
  long tenths = 0;               // run time since F7, in tenths of a second
  long lines_done = 0;           // lines carried out since F7
  bool operator==(const RunView&) const = default;
};

// The host run of `st` at clock time `now` (only read while a run is on).
RunView TakeRunView(const Station& st, double now);

}  // namespace tqr
