// Start-up without a card: the time from the 0 typed at the address question to the
// main screen, on an empty bus and the real clock. The goal is at most 0.5 s. Beside
// it the same start with a settings file read first (every key given): the goal is
// within 1 ms of the start without one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "board/clock.h"
#include "board/port_io.h"
#include "console/console.h"
#include "console/keys.h"
#include "settings/settings.h"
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

// The time from reading the settings file to the main screen, the question answered
// at once: the file's part is its read and the start values' commands.
void BM_StartUpWithSettingsFile(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "tqr7400-bench-settings.toml";
  std::ofstream(file) << "[card]\naddress = 0x300\n"
                         "[axis.a]\nbase_speed = 500\nmax_speed = 8000\nacceleration = 20\n"
                         "deceleration = 20\nsteps_to_index = 800\nmin_position = -100\n"
                         "max_position = 500\n"
                         "[axis.b]\nbase_speed = 500\nmax_speed = 8000\nacceleration = 20\n"
                         "deceleration = 20\nsteps_to_index = 800\n"
                         "[jog]\nsteps = [1, 10, 100, 1000]\n[printer]\nqueue = \"lab\"\n";
  tqr::SteadyClock clock;
  EmptyBus bus;
  NoPrinter printer;
  for (auto _ : state) {
    const Steady::time_point begin = Steady::now();
    tqr::Settings settings;
    std::string error;
    if (!tqr::LoadSettings(file, true, &settings, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const double reading = std::chrono::duration<double>(Steady::now() - begin).count();
    AnsweringConsole console;
    tqr::Station st(console, clock, bus, printer, std::filesystem::temp_directory_path());
    st.Settings = settings;
    tqr::StartUp(st);
    const double seconds =
        reading + std::chrono::duration<double>(Steady::now() - console.typed()).count();
    state.SetIterationTime(seconds);
    state.counters["zero_to_main_screen_s"] = seconds;
    state.counters["settings_read_s"] = reading;
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_StartUpWithSettingsFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
