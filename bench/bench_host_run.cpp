// The host run on the simulated card with the real clock and a console that really
// sleeps: how close a WAIT ends to its length, the CPU a run uses while it waits
// (a WAIT, an FNSH on a moving axis, an UNTL waiting for an input), and how many
// lines a second a run that does work gets through, without and with the run panel.
//
// Goals: a WAIT ends within 2 ms of its length; a waiting run uses at most 1 % of a
// core (busy loops on the clock or the status port would use 100 %); the run panel
// keeps at least 90 % of the lines per second.

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "board/clock.h"
#include "board/simulated_board.h"
#include "console/console.h"
#include "console/keys.h"
#include "execution/host_run.h"
#include "station/printer.h"
#include "station/run_panel.h"
#include "station/station.h"

namespace {

using tqr::bench::NoPrinter;

using Steady = std::chrono::steady_clock;

double Seconds(Steady::duration d) {
  return std::chrono::duration<double>(d).count();
}

// CPU seconds the process has used, user and system.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A console that sleeps like the terminal one: a key read costs one poll of the
// keyboard, idles sleep in whole milliseconds (at most a second). It gives F8 once
// `stop_after` has passed. With a panel it asks the panel before and after each key
// read, and draws it when it changed, as the terminal front end does.
class SleepingConsole final : public tqr::Console {
 public:
  std::string ReadKey() override {
    ++reads;
    ShowPanel();
    pollfd keyboard{STDIN_FILENO, POLLIN, 0};
    poll(&keyboard, 1, 0);
    ShowPanel();
    if (stop_at && Steady::now() >= *stop_at) return tqr::key::F(8);
    return "";
  }
  void Idle() override { poll(nullptr, 0, 20); }
  void IdleFor(double seconds) override {
    const double ms = seconds * 1000.0;
    poll(nullptr, 0, ms <= 0 ? 0 : ms >= 1000.0 ? 1000 : static_cast<int>(ms + 0.5));
  }
  void Bell() override {}

  long reads = 0;
  std::optional<Steady::time_point> stop_at;
  tqr::SidePanel* panel = nullptr;
  long panel_draws = 0;

 private:
  void ShowPanel() {
    if (panel == nullptr || !panel->Changed()) return;
    cells_.resize(static_cast<size_t>(tqr::Screen::kRows * panel->Width()));
    panel->Draw(cells_);
    ++panel_draws;
  }
  std::vector<tqr::Cell> cells_;
};

// A station on the simulated card with the real clock.
struct Bench {
  Bench() : st(console, clock, card, printer, std::filesystem::temp_directory_path()) {}
  void Program(std::initializer_list<std::pair<const char*, const char*>> lines) {
    int n = 1;
    for (const auto& [mnemonic, param] : lines)
      st.ProgramTable[n++] = tqr::ProgramLine{mnemonic, param, "", "", ""};
  }
  SleepingConsole console;
  tqr::SteadyClock clock;
  tqr::SimulatedBoard card{clock};
  NoPrinter printer;
  tqr::Station st;
};

struct Usage {
  double wall;  // seconds
  double cpu;   // seconds
  double Percent() const { return 100.0 * cpu / wall; }
};

template <class Body>
Usage Measure(Body body) {
  const double cpu = CpuSeconds();
  const auto start = Steady::now();
  body();
  return {Seconds(Steady::now() - start), CpuSeconds() - cpu};
}

void WaitAccuracy() {
  constexpr int kRuns = 9;
  std::array<double, kRuns> errors{};
  for (double& error : errors) {
    Bench b;
    b.Program({{"WAIT", "0.5"}});
    error = std::abs(Measure([&] { tqr::ExecuteLine(b.st); }).wall - 0.5);
  }
  std::sort(errors.begin(), errors.end());
  std::printf("  WAIT 0.5 error              median %.3f ms, worst %.3f ms   goal: at most 2 ms\n",
              1000 * errors[kRuns / 2], 1000 * errors.back());
}

void PrintUsage(const char* what, const Usage& u) {
  std::printf("  %-27s %6.3f %% of a core over %.2f s    goal: at most 1 %%\n", what, u.Percent(),
              u.wall);
}

void CpuInWait() {
  Bench b;
  b.Program({{"WAIT", "5"}});
  PrintUsage("CPU of a run in WAIT 5", Measure([&] { tqr::HostRun(b.st); }));
}

void CpuInFinish() {
  Bench b;
  const double steps = std::round(5.0 * b.card.StepRate(1));  // a 5 s move
  const std::string count = std::to_string(static_cast<int>(steps));
  b.Program({{"NUM", count.c_str()}, {"GO", ""}, {"FNSH", ""}});
  PrintUsage("CPU of a run in FNSH (5 s)", Measure([&] { tqr::HostRun(b.st); }));
}

void CpuInUntil() {
  Bench b;
  b.st.ProgramTable[1] = tqr::ProgramLine{"UNTL", "1XXXXX", "1", "", ""};
  b.console.stop_at = Steady::now() + std::chrono::seconds(3);
  PrintUsage("CPU of a run in UNTL (3 s)", Measure([&] { tqr::HostRun(b.st); }));
}

// Lines a second of a run that does work, with the run panel asked and drawn as the
// terminal front end would (or without it).
double LinesPerSecond(bool with_panel, long* panel_draws = nullptr) {
  Bench b;
  tqr::RunPanel panel(b.st);
  if (with_panel) b.console.panel = &panel;
  // One pass carries out all five lines: ACCL, DECL, NUM and OUT in the order of a
  // pass, then the GOTO that starts the next one.
  b.Program({{"ACCL", "10"}, {"DECL", "10"}, {"NUM", "400"}, {"OUT", "1XXXX0"}, {"GOTO", "1"}});
  b.console.stop_at = Steady::now() + std::chrono::seconds(2);
  const Usage u = Measure([&] { tqr::HostRun(b.st); });
  if (panel_draws) *panel_draws = b.console.panel_draws;
  return 5.0 * static_cast<double>(b.console.reads - 1) / u.wall;
}

void LinesPerSecond() {
  // Each twice, in turn, and the better of each: the first run warms what both use.
  double without = 0;
  double with = 0;
  long draws = 0;
  for (int round = 0; round < 2; ++round) {
    without = std::max(without, LinesPerSecond(false));
    with = std::max(with, LinesPerSecond(true, &draws));
  }
  std::printf("  host-run lines per second   %9.0f (ACCL, DECL, NUM, OUT, GOTO; axis A)\n",
              without);
  std::printf(
      "  the same with the run panel %9.0f, %.1f %% of it (%ld draws in the last 2 s)   goal: at "
      "least "
      "90 %%\n",
      with, 100.0 * with / without, draws);
}

}  // namespace

int main() {
  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("host run on the simulated card, real clock, a console that sleeps (load %.1f)\n",
              load[0]);
  WaitAccuracy();
  CpuInWait();
  CpuInFinish();
  CpuInUntil();
  LinesPerSecond();
  return 0;
}
