#pragma once
// All state that lives for the whole run of the station, and the platform services.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "board/clock.h"
#include "board/port_io.h"
#include "board/transfer.h"
#include "console/console.h"
#include "program/program_table.h"
#include "station/printer.h"

namespace tqr {

class SimulatedBoard;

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

struct Station {
  Station(Console& console, Clock& clock, PortIo& ports, Printer& printer,
          std::filesystem::path working_directory)
      : console(console),
        clock(clock),
        ports(ports),
        printer(printer),
        WorkingDirectory(std::move(working_directory)) {}

  // Platform services.
  Console& console;
  Clock& clock;
  PortIo& ports;
  Printer& printer;
  std::filesystem::path WorkingDirectory;  // where program files live

  tqr::ProgramTable ProgramTable;
  float BaseAddress = kDefaultBaseAddress;
  float DetectionCode = 0;
  AxisSettings AxisA{.Enabled = 1};
  AxisSettings AxisB{};
  std::array<float, 6> OutputStates{};      // outputs 1 to 6, 0 off, 1 on
  std::array<float, 2> TerminalPosition{};  // axis A, axis B
  float AxisChoice = 0;                     // 0 none, 1 A, 2 B, 3 both
  // One counter per LOOP line, never reset.
  std::array<int16_t, kMaxProgramLines + 1> LoopCounters{};
  // CurrentLine when the latest host run started; 0 before any.
  float SavedLine = 0;
  float CurrentLine = 1;
  float WindowRow = 1;  // 1 to 10
  std::string ModeLabel = "MAIN MODE";
  tqr::ErrorRoute ErrorRoute = tqr::ErrorRoute::None;
  // The program as last loaded or saved (or at start-up), in its file form: what
  // tells whether ending now would lose work.
  std::string KeptProgram;
  // The card when it is simulated in-process, else null: a preview takes its inputs
  // and its axes from it.
  SimulatedBoard* SimulatedCard = nullptr;

  // The driver's way to the card.
  BoardLink Board() { return BoardLink{ports, clock}; }

  // Axis 1 is A, any other number B.
  AxisSettings& Axis(int n) { return n == 1 ? AxisA : AxisB; }
};

}  // namespace tqr
