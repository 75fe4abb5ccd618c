#pragma once
// The program run from the PC: the host run (main mode F7), single step (option menu
// F2) and the executors of every mnemonic they share. Everything works through the
// Station handed in (its console, clock and card), so a second Station built around
// a private card and clock can run the same program.

#include <cstdint>
#include <string>
#include <string_view>

#include "station/station.h"
#include "station/travel_limits.h"

namespace tqr {

// Row 17 while a host run is on (19 characters).
inline constexpr std::string_view kRunningLabel = "RUNNING            ";

// The most repeats a LOOP counter holds.
inline constexpr int16_t kMostLoopTimes = INT16_MAX;

// How one carried-out line ended.
enum class LineEnd {
  kDone,         // CurrentLine moved on (or jumped); the run goes on
  kQuit,         // a QUIT line: CurrentLine is back on SavedLine
  kStopped,      // a stop key ended a WAIT or an FNSH; CurrentLine stays on that line
  kAxisMissing,  // the axis check found an axis absent; CurrentLine stays on the AXIS line
  kNoSuchLine,   // a jump named no row of the table; CurrentLine stays on the jumping line
  kNoAnswer,     // an enabled axis did not take a byte of the line; CurrentLine stays on it
  kHeld,         // the hold key ended a WAIT or an FNSH; CurrentLine stays on that line
  kPastLimit,    // the travel limits refused the line's move before any byte; it stays on it
};

struct LineResult {
  LineEnd end = LineEnd::kDone;
  int missing_axis = 0;  // with kAxisMissing or kNoAnswer: 1 for A, 2 for B
  bool busy = false;     // with kNoAnswer: the axis is fitted and busy with a move
  LimitRefusal limit{};  // with kPastLimit
};

// How a host run ended.
enum class RunEnd {
  kStopped,      // a stop key; CurrentLine is left for HostRun to set
  kQuit,         // a QUIT line
  kEnd,          // the current line is empty: the program is done
  kAxisMissing,  // a failed axis check
  kNoSuchLine,   // a jump to a line number outside 1 to 1000
  kBreak,        // a breakpoint; CurrentLine is its line, not carried out yet
  kNoAnswer,     // an enabled axis did not take a byte of the current line
  kHeld,         // the hold key; CurrentLine is the line to go on with
  kPastLimit,    // the travel limits refused the current line's move
};

// What a run does at breakpoints. A run that stops at them is the operator's host
// run, and it notes its progress in Station::Run for the run panel.
enum class Breakpoints {
  kIgnore,     // passes them and notes nothing (a preview)
  kStop,       // stops before each line that has one (F7)
  kPassFirst,  // the same, but carries out its first line whatever it has ("C")
};

struct RunResult {
  RunEnd end = RunEnd::kEnd;
  int missing_axis = 0;  // with kAxisMissing or kNoAnswer: 1 for A, 2 for B
  bool busy = false;     // with kNoAnswer: the axis is fitted and busy with a move
  LimitRefusal limit{};  // with kPastLimit
};

// A run that only waits on its inputs (an UNTL on its own line, an INPT/GOTO loop)
// reads them once a period (seconds), sleeping between: a pulse of twice that is seen.
inline constexpr double kInputPeriod = 0.001;

// F7 of main mode: runs the program from line 1 until a stop key (Escape, F8, "."),
// a QUIT line, the end of the program, a failed axis check, a jump to no line, a line
// an enabled axis does not take or a move the travel limits refuse; shows how it ended
// and returns Next::MainMode.
Next HostRun(Station& st);
// "C" of main mode: a host run from the current line instead of line 1, which does not
// stop at a breakpoint on that first line. SavedLine is set as F7 sets it only when it
// is 0 (no run before). Returns Next::MainMode.
Next ContinueRun(Station& st);
// "B" of main mode: a breakpoint on the current line (1 to 1000) on or off.
Next ToggleBreakpoint(Station& st);
// Row 17 after a run stopped at a breakpoint: "BREAK AT LINE n".
std::string BreakLabel(int line);
// Row 17 after the hold key stopped a run: "HELD AT LINE n".
std::string HeldLabel(int line);
// Asked before F7 or "C" runs a program after the card was stopped.
inline constexpr std::string_view kGoOnQuestion = "CARD WAS STOPPED. RUN ANYWAY Y/(N) ";
// F2 of the option menu: carries out the current line, then reads one key. Returns
// Next::Stay, or Next::MainMode where the step ends there.
Next SingleStep(Station& st);

// The passes of a run from CurrentLine, without drawing anything: a stop key is read
// at the start of each pass and during WAIT and FNSH.
RunResult RunPasses(Station& st, Breakpoints breakpoints = Breakpoints::kIgnore);
// Carries out the line at CurrentLine by its command and moves CurrentLine. A line
// whose mnemonic the command set does not know (and an empty one) does nothing and
// gives kDone with CurrentLine unchanged. The first byte an enabled axis does not take
// ends the line there (kNoAnswer): nothing more is sent.
LineResult ExecuteLine(Station& st);
// Tests the inputs against a pattern, first character input 6, last input 1: "1"
// wants the input on, "0" off, "X" is not tested. True on a match.
bool MatchInputs(Station& st, std::string_view pattern);
// Sets OutputStates from a pattern ("1" on, "0" off, anything else unchanged) and
// writes all six to the card.
void SetOutputPattern(Station& st, std::string_view pattern);
// Whether `key` stops a run: Escape, F8 or ".".
bool IsStopKey(std::string_view key);
// "LINE n: AXIS A DOES NOT ANSWER" (or B): how a run ends on a line an axis did not take.
std::string NoAnswerOnLineText(int line, int axis);

}  // namespace tqr
