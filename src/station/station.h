#pragma once
// All state that lives for the whole run of the station, and the platform services.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "board/clock.h"
#include "board/port_io.h"
#include "board/transfer.h"
#include "console/console.h"
#include "program/program_history.h"
#include "program/program_table.h"
#include "settings/settings.h"
#include "station/printer.h"

namespace tqr {

class SimulatedBoard;
struct LimitRefusal;

// One record per axis; all values whole numbers held as 4-byte reals.
struct AxisSettings {
  float Enabled = 0;        // 1 when commands go to this axis
  float BaseSpeed = 1000;   // Hz
  float MaxSpeed = 5000;    // Hz
  float Acceleration = 10;  // 1 to 127
  float Deceleration = 10;  // 1 to 127
  float IndexCount = 400;   // steps to index
  float Direction = 1;      // 1 plus (clockwise), 0 minus
  bool operator==(const AxisSettings&) const = default;
};

// Where file and printer failures go; one in force at a time.
enum class ErrorRoute { None, Load, SaveListing, MainMode, General };

// What the loop that called an operation does next.
enum class Next { Stay, MainMode, OptionMenu, Quit };

inline constexpr float kDefaultBaseAddress = 768;  // hexadecimal 300

// Where the host run stands.
enum class RunPhase {
  kIdle,     // no run yet, or the last one ended by itself
  kRunning,  // a run is on
  kBreak,    // stopped before a line with a breakpoint; "C" goes on from there
  kHeld,     // the hold key stopped it before a line; "C" goes on from there
  kStopped,  // a stop key (or the stop key for the card) ended it
};

// How the last run ended, for the run panel.
enum class RunEnding {
  kNone,   // no run has ended yet
  kEnded,  // by itself: its end, a QUIT, a line it could not carry out
  kStopped,
  kBusy,  // an axis busy with a move did not take a byte
  // A move the travel limits refused, before any byte: its end past a limit, or an
  // axis with limits whose position is unknown.
  kPastLimit,
  kPositionUnknown,
};

// What the host run notes of itself as it goes, for the run panel to show.
struct RunRecord {
  RunPhase Phase = RunPhase::kIdle;
  int BreakLine = 0;  // with kBreak or kHeld: the line the run stopped before
  RunEnding Ending = RunEnding::kNone;
  int EndLine = 0;             // the line where the last run ended
  int EndAxis = 0;             // with kBusy, kPastLimit, kPositionUnknown: 1 A, 2 B
  double Since = 0;            // clock seconds when the run last began running
  double Seconds = 0;          // run time before Since (before a breakpoint stopped it)
  long Lines = 0;              // lines carried out since F7
  int WaitLine = 0;            // the WAIT line being carried out, 0 for none
  double WaitSince = 0;        // clock seconds when it began
  int FinishAxis = 0;          // the axis an FNSH line waits for (1 A, 2 B), 0 for none
  bool HoldRequested = false;  // the hold key was typed: the run stops before its next line
  // Inputs 1 to 6 as last read by the run: -1 not read yet, 0 off, 1 on.
  std::array<int8_t, 6> InputsRead{-1, -1, -1, -1, -1, -1};
};

// Beside TerminalPosition: whether it still holds, the card's own count (its "Z"
// zeroes it, terminal Z does not) and the move the card holds for its next "G".
struct AxisTrack {
  bool Known = true;      // TerminalPosition is where the axis is
  bool CardKnown = true;  // CardPosition is the card's own count
  float CardPosition = 0;
  // What a run sent last, which the run leaves out of AxisSettings; none: as
  // AxisSettings holds it.
  std::optional<bool> Plus;
  std::optional<float> Steps;
  bool ToTarget = false;  // a position to move to was sent after the index count
  float Target = 0;
};

// The station's state apart from its platform services: a plain value, so a second
// station (a preview's) takes all of it in one assignment.
struct StationState {
  tqr::ProgramTable ProgramTable;
  float BaseAddress = kDefaultBaseAddress;
  float DetectionCode = 0;
  AxisSettings AxisA{.Enabled = 1};
  AxisSettings AxisB{};
  std::array<float, 6> OutputStates{};      // outputs 1 to 6, 0 off, 1 on
  std::array<float, 2> TerminalPosition{};  // axis A, axis B
  std::array<AxisTrack, 2> Tracks{};        // axis A, axis B
  float AxisChoice = 0;                     // 0 none, 1 A, 2 B, 3 both
  // One counter per LOOP line, never reset.
  std::array<int16_t, kMaxProgramLines + 1> LoopCounters{};
  // CurrentLine when the latest host run started; 0 before any.
  float SavedLine = 0;
  float CurrentLine = 1;
  float WindowRow = 1;  // 1 to 10
  std::string ModeLabel = "MAIN MODE";
  // The mode label says something until the next key (where a run stopped): the key
  // loops do not print their mode line over it meanwhile.
  bool LabelHeld = false;
  // The stop key for the card acted and no loop has said so yet.
  bool CardStopped = false;
  // A run ends at its next look at the stop keys, as if one was pressed: how a run
  // that nobody types to (a preview's) is ended.
  bool StopRequested = false;
  // The card was stopped since the last run began: the positions a program assumed
  // may not hold, so the next run asks first.
  bool StoppedSinceRun = false;
  RunRecord Run;
  tqr::ErrorRoute ErrorRoute = tqr::ErrorRoute::None;
  // The program as last loaded or saved (or at start-up), in its file form: what
  // tells whether ending now would lose work.
  std::string KeptProgram;
  // The card when it is simulated in-process, else null: a preview takes its inputs
  // and its axes from it.
  SimulatedBoard* SimulatedCard = nullptr;
  // The machine's settings file as read at start (the defaults without one).
  tqr::Settings Settings;
};

struct Station : StationState {
  Station(Console& console, Clock& clock, PortIo& ports, Printer& printer,
          std::filesystem::path working_directory)
      : console(console),
        clock(clock),
        ports(ports),
        printer(printer),
        WorkingDirectory(std::move(working_directory)) {}

  // The changes to the program that undo and redo take back and carry out again; not
  // part of StationState, so a preview's station does not copy them.
  ProgramHistory History;
  // The text the last find looked for.
  std::string FindText;
  // The message row says something until the next key.
  bool MessageShown = false;
  // When set (a preview's run), a move the travel limits refuse is handed here and made
  // all the same, so that every such line is found.
  std::function<void(const LimitRefusal&)> NoteRefusedMove;

  // Platform services.
  Console& console;
  Clock& clock;
  PortIo& ports;
  Printer& printer;
  std::filesystem::path WorkingDirectory;  // where program files live

  // The driver's way to the card.
  // A long wait of the driver ends as soon as the card stop acted or a key waits that
  // must act at once (a run's stop key).
  BoardLink Board() {
    BoardLink link{ports, clock};
    // The keys are taken first: the card stop among them acts in this very check.
    link.stop_asked = [this] { return console.UrgentKeyWaiting() || CardStopped; };
    return link;
  }

  // Axis 1 is A, any other number B.
  AxisSettings& Axis(int n) { return n == 1 ? AxisA : AxisB; }
  const AxisSettings& Axis(int n) const { return n == 1 ? AxisA : AxisB; }
};

}  // namespace tqr
