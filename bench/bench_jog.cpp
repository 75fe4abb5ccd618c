// Time from a jog key read in terminal mode to the first byte the station sends the
// card for it. The goal is under 2 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <string>

#include "bench_support.h"
#include "board/clock.h"
#include "console/console.h"
#include "console/keys.h"
#include "sim/simulated_board.h"
#include "station/station.h"
#include "terminal/terminal.h"

namespace {

using Time = std::chrono::steady_clock::time_point;

Time Now() {
  return std::chrono::steady_clock::now();
}

// Hands out the queued keys and notes when the jog key went to the station.
class KeyClock final : public tqr::Console {
 public:
  std::string ReadKey() override {
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    if (key != tqr::key::kEscape) key_read = Now();
    return key;
  }
  void Idle() override {}
  void IdleFor(double) override {}
  void Bell() override {}
  void Queue(const std::string& key) { keys_.push_back(key); }

  Time key_read;

 private:
  std::deque<std::string> keys_;
};

// Notes when the first byte after the key goes out.
class FirstByte final : public tqr::PortIo {
 public:
  explicit FirstByte(tqr::PortIo& inner) : inner_(inner) {}
  uint8_t In(uint16_t port) override { return inner_.In(port); }
  void Out(uint16_t port, uint8_t value) override {
    if (!sent) {
      sent = true;
      first_out = Now();
    }
    inner_.Out(port, value);
  }
  bool sent = false;
  Time first_out;

 private:
  tqr::PortIo& inner_;
};

void BM_JogKeyToFirstByte(benchmark::State& state) {
  KeyClock console;
  tqr::FakeClock clock;  // the move ends whenever the benchmark moves time on
  tqr::SimulatedBoard card(clock);
  FirstByte ports(card);
  tqr::bench::NoPrinter printer;
  tqr::Station st(console, clock, ports, printer, ".");
  bool right = true;
  for (auto _ : state) {
    console.Queue(right ? tqr::key::kRight : tqr::key::kLeft);
    console.Queue(tqr::key::kEscape);
    right = !right;
    ports.sent = false;
    tqr::RunTerminal(st);
    state.SetIterationTime(
        std::chrono::duration<double>(ports.first_out - console.key_read).count());
    clock.Advance(60);
  }
  state.SetLabel("goal < 2 ms");
}
// Each iteration draws the whole terminal screen around a key that takes microseconds: a
// fixed count keeps the run short.
BENCHMARK(BM_JogKeyToFirstByte)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
