#pragma once
// A station whose simulated card is seen through a port trace, for the download and
// the execution on the card.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/tracing_port_io.h"
#include "editor/editor_support.h"
#include "execution/download.h"
#include "execution/program_lines.h"
#include "program/program_table.h"
#include "sim/simulated_board.h"
#include "station/frame.h"
#include "support/test_station.h"

namespace tqr::testing {

// The command ports of axes A and B at the default base address.
inline constexpr uint16_t kCommandA = 0x303;
inline constexpr uint16_t kCommandB = 0x305;

// The fake clock, with a look at the screen at every read: what a pause shows.
class WatchedClock final : public Clock {
 public:
  double Now() override {
    if (watch) watch();
    return fake.Now();
  }
  void Nap() override { fake.Nap(); }

  FakeClock fake;
  std::function<void()> watch;
};

struct DownloadStation {
  // Rows 1 to n of the program.
  void Program(const std::vector<Line>& lines) { Fill(st.ProgramTable, lines); }
  template <typename Body>
  bool RunUntilIdle(Body body) {
    return testing::RunUntilIdle(body);
  }
  // Runs an operation with one typed answer; false when it waited for more keys.
  template <typename Operation>
  bool Answer(const std::string& answer, Operation operation) {
    console.Line(answer);
    return !RunUntilIdle([&] { operation(st); });
  }
  // F5 with `axis` as the answer to the axis question and "Y" to the question about the
  // card's findings, where it comes; false when it waited for more keys.
  bool SendAllTheSame(const std::string& axis) {
    console.Line(axis).Line("Y");
    return !RunUntilIdle([&] { SendProgram(st); });
  }

  ScriptedConsole console;
  WatchedClock clock;
  SimulatedBoard card{clock};
  TracingPortIo trace{card};
  RecordingPrinter printer;
  TempDir dir;
  Station st{console, clock, trace, printer, dir.path()};
};

// The bottom box as the option menu draws it.
inline std::string OptionMenuBox() {
  DownloadStation d;
  DrawOptionMenu(d.console);
  return BottomBox(d.console);
}

}  // namespace tqr::testing
