#pragma once
// A station in terminal mode whose every port access is traced.

#include <string>
#include <vector>

#include "board/tracing_port_io.h"
#include "support/test_station.h"
#include "terminal/terminal.h"

namespace tqr::testing {

struct TerminalStation {
  TestStation t;
  TracingPortIo trace{t.card};
  Station st{t.console, t.clock, trace, t.printer, t.dir.path()};

  // Terminal mode on the keys queued so far, until they run out; the result when it
  // left by itself.
  Next Run() {
    Next next = Next::Stay;
    RunUntilIdle([&] { next = RunTerminal(st); });
    return next;
  }
  // The commands the simulated card carried out on axis 1 (A) or 2 (B).
  const std::vector<std::string>& Commands(int axis) { return t.card.Axis(axis).commands; }
  // Whether anything at all was written to a port.
  bool AnythingWritten() const {
    for (const std::string& line : trace.Lines())
      if (line.rfind("out ", 0) == 0) return true;
    return false;
  }
  // The value column of axis 1 or 2 in a status box row (columns 11-18 or 30-37).
  std::string Value(int row, int axis) const {
    return t.console.RowText(row).substr(axis == 1 ? 10 : 29, 8);
  }
  // The prompt box is still up: the command waits for an answer again.
  bool Asking() const { return t.console.At(17, 1).ch == static_cast<uint8_t>(218); }
};

}  // namespace tqr::testing
