#pragma once
// A station for tests of the host run: the scripted console, the simulated card seen
// through a port trace, and a fake clock.

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "board/clock.h"
#include "board/port_map.h"
#include "sim/simulated_board.h"
#include "board/tracing_port_io.h"
#include "console/scripted_console.h"
#include "execution/program_lines.h"
#include "program/program_table.h"
#include "station/station.h"
#include "support/test_station.h"

namespace tqr::testing {

// A port wrapper that calls `on_input_read` whenever the inputs port is read, so a
// test can change the card's inputs while a program runs.
class InputWatch final : public PortIo {
 public:
  explicit InputWatch(PortIo& inner) : inner_(inner) {}
  uint8_t In(uint16_t port) override {
    if (port == port::PortNumber(kDefaultBaseAddress, port::kInputs)) {
      ++reads;
      if (on_input_read) on_input_read(reads);
    }
    return inner_.In(port);
  }
  void Out(uint16_t port, uint8_t value) override { inner_.Out(port, value); }

  int reads = 0;
  std::function<void(int reads)> on_input_read;

 private:
  PortIo& inner_;
};

// A command letter as itself, any other byte in decimal.
inline std::string Byte(unsigned value) {
  if (std::isupper(static_cast<int>(value)) || value == '+' || value == '-')
    return std::string(1, static_cast<char>(value));
  return std::to_string(value);
}

struct HostStation {
  HostStation() : st(console, clock, trace, printer, dir.path()) {}

  // From now on the clock stands still except while the console sleeps (IdleFor),
  // which moves it on as a real sleep would; even a sleep of no time (a poll of the
  // keyboard) takes a microsecond. Sleeps of some time are counted in `naps`.
  void SleepOnTheClock() {
    clock.SetStep(0);
    console.on_idle_for = [this](double seconds) {
      constexpr double kPollTime = 1e-6;
      if (seconds <= kPollTime) return clock.Advance(kPollTime);
      ++naps;
      slept += seconds;
      clock.Advance(seconds);
    };
  }

  // Lines 1, 2, ... of the program; the rest of the table stays empty.
  void Program(const std::vector<Line>& lines) { Fill(st.ProgramTable, lines); }
  void Enable(bool a, bool b) {
    st.AxisA.Enabled = a ? 1 : 0;
    st.AxisB.Enabled = b ? 1 : 0;
  }

  // The card traffic of the trace, in order: a byte to axis A's or B's command port
  // as "A:" or "B:" and the byte, a write to the outputs as "out:" and the byte in
  // hex, a read of the inputs as "in". Status and control traffic is left out.
  std::string Traffic() const {
    std::string text;
    for (const std::string& line : trace.Lines()) {
      unsigned port = 0, value = 0;
      std::string token;
      if (std::sscanf(line.c_str(), "out %x %x", &port, &value) == 2) {
        if (port == 0x303) token = "A:" + Byte(value);
        if (port == 0x305) token = "B:" + Byte(value);
        if (port == 0x307) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "out:%02x", value);
          token = hex;
        }
      } else if (line.rfind("in 306", 0) == 0) {
        token = "in";
      }
      if (token.empty()) continue;
      if (!text.empty()) text += ' ';
      text += token;
    }
    return text;
  }

  ScriptedConsole console;
  FakeClock clock;
  SimulatedBoard card{clock};
  InputWatch inputs{card};
  TracingPortIo trace{inputs};
  RecordingPrinter printer;
  TempDir dir;
  Station st;

  int naps = 0;      // with SleepOnTheClock
  double slept = 0;  // seconds, with SleepOnTheClock
};

}  // namespace tqr::testing
