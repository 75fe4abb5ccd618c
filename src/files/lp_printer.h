#pragma once
// The system's print spooler behind the station's printer.

#include <string>
#include <string_view>
#include <utility>

#include "board/clock.h"
#include "station/printer.h"

namespace tqr {

// The system's print spooler: runs `lp` (or `program`, looked up on PATH unless it
// holds a '/') without a shell, to the queue set if any, and writes the text to its input; success
// is its exit status 0 with all of the text taken. A spooler that has not finished within the bound
// (a scheduler that does not answer) is ended and counts as a printer failure. A spooler that fails
// and says why gives its first line of complaint as the error.
class LpPrinter final : public Printer {
 public:
  static constexpr double kBoundSeconds = 30;

  explicit LpPrinter(std::string program = "lp") : program_(std::move(program)) {}
  // `clock` measures the bound and gives the processor away while the spooler works.
  LpPrinter(std::string program, Clock& clock, double bound_seconds = kBoundSeconds)
      : program_(std::move(program)), clock_(clock), bound_(bound_seconds) {}
  LpPrinter(const LpPrinter&) = delete;
  LpPrinter& operator=(const LpPrinter&) = delete;
  // The destination given as `-d QUEUE`; empty (the start) leaves it to the spooler.
  void SetQueue(std::string queue) { queue_ = std::move(queue); }
  bool Print(const std::string& text, std::string* error) override;

 private:
  std::string program_;
  std::string queue_;
  SteadyClock steady_;
  Clock& clock_ = steady_;
  double bound_ = kBoundSeconds;
};

// The first line of what a spooler said that holds more than blanks, trimmed, in
// printable ASCII (a character outside it shows as "?"): the complaint the screen shows.
std::string FirstLineOfComplaint(std::string_view said);

}  // namespace tqr
