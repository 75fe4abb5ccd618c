// Start-up without a card: the time from the 0 typed at the address question to the
// main screen, on an empty bus and the real clock. The goal is at most 0.5 s.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "board/clock.h"
#include "board/port_io.h"
#include "console/console.h"
#include "console/keys.h"
#include "shell/main_loops.h"
#include "station/printer.h"
#include "station/station.h"

namespace {

using tqr::bench::EmptyBus;
using tqr::bench::NoPrinter;

using Steady = std::chrono::steady_clock;

// Answers the address question with 0 and notes when the 0 was typed.
class AnsweringConsole final : public tqr::Console {
 public:
  std::string ReadKey() override {
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    if (key == "0") typed_ = Steady::now();
    return key;
  }
  void Idle() override {}
  void IdleFor(double) override {}
  void Bell() override {}

  Steady::time_point typed() const { return typed_; }

 private:
  std::deque<std::string> keys_{"0", tqr::key::kEnter};
  Steady::time_point typed_;
};

void BM_StartUpWithoutCard(benchmark::State& state) {
  tqr::SteadyClock clock;
  EmptyBus bus;
  NoPrinter printer;
  for (auto _ : state) {
    AnsweringConsole console;
    tqr::Station st(console, clock, bus, printer, std::filesystem::temp_directory_path());
    tqr::StartUp(st);
    const double seconds = std::chrono::duration<double>(Steady::now() - console.typed()).count();
    state.SetIterationTime(seconds);
    state.counters["zero_to_main_screen_s"] = seconds;
  }
}
BENCHMARK(BM_StartUpWithoutCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
