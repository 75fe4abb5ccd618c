#pragma once
// A station whose simulated card is seen through a port trace, for the download and
// the execution on the card.

#include <functional>
#include <string>
#include <vector>

#include "board/simulated_board.h"
#include "board/tracing_port_io.h"
#include "editor/program_table.h"
#include "support/test_station.h"

namespace tqr::testing {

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
  // Rows 1 to n of the program from {mnemonic, param1, param2} triples.
  void Program(const std::vector<std::vector<std::string>>& lines) {
    int row = 1;
    for (const auto& fields : lines) {
      ProgramLine& line = st.ProgramTable[row++];
      line.Mnemonic = fields.at(0);
      if (fields.size() > 1) line.Param1 = fields[1];
      if (fields.size() > 2) line.Param2 = fields[2];
    }
  }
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

  ScriptedConsole console;
  WatchedClock clock;
  SimulatedBoard card{clock};
  TracingPortIo trace{card};
  RecordingPrinter printer;
  TempDir dir;
  Station st{console, clock, trace, printer, dir.path()};
};

}  // namespace tqr::testing
