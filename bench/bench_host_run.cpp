// The host run on the simulated card with the real clock and a console that really
// sleeps: how close a WAIT ends to its length, the CPU a run uses while it waits
// (a WAIT, a WAIT 0.01 / GOTO 1 loop, an FNSH on a moving axis, an UNTL and an
// INPT/GOTO loop waiting for an input), the shortest input pulse such a wait always
// sees, and how many lines a second a run that does work gets through, without and
// with the run panel.
//
// Goals: a WAIT ends within 2 ms of its length; a waiting run uses at most 1 % of a
// core, a run waiting on its inputs at most 1.5 %, a WAIT 0.01 / GOTO 1 loop at most
// 2 % (busy loops on the clock or the status port would use 100 %); every input pulse
// of 2 ms or longer is seen; the run panel keeps at least 90 % of the lines per second.

#include <poll.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "board/clock.h"
#include "board/port_map.h"
#include "sim/simulated_board.h"
#include "console/console.h"
#include "console/keys.h"
#include "execution/host_run.h"
#include "station/printer.h"
#include "panels/run_panel.h"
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
// keyboard unless a wait just ended with nothing from it, idles sleep on it to the
// microsecond (at most a second). It gives F8 once `stop_after` has passed. With a
// panel it asks the panel before and after each key read, and draws it when it
// changed, as the terminal front end does.
class SleepingConsole final : public tqr::Console {
 public:
  std::string ReadKey() override {
    ++reads;
    ShowPanel();
    pollfd keyboard{STDIN_FILENO, POLLIN, 0};
    if (!quiet_) poll(&keyboard, 1, 0);
    quiet_ = false;
    ShowPanel();
    if (stop_at && Steady::now() >= *stop_at) return tqr::key::F(8);
    return "";
  }
  void Idle() override { poll(nullptr, 0, 20); }
  void IdleFor(double seconds) override {
    seconds = std::clamp(seconds, 0.0, 1.0);
    const timespec limit{static_cast<time_t>(seconds),
                         static_cast<long>((seconds - std::floor(seconds)) * 1e9)};
    pollfd keyboard{STDIN_FILENO, 0, 0};  // the terminal's one wait, never woken here
    quiet_ = ppoll(&keyboard, 1, &limit, nullptr) == 0;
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
  bool quiet_ = false;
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

void PrintUsage(const char* what, const Usage& u, const char* goal = "1") {
  std::printf("  %-33s %6.3f %% of a core over %.2f s    goal: at most %s %%\n", what, u.Percent(),
              u.wall, goal);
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

void CpuInWaitLoop() {
  Bench b;
  b.Program({{"WAIT", "0.01"}, {"GOTO", "1"}});
  b.console.stop_at = Steady::now() + std::chrono::seconds(5);
  PrintUsage("CPU of a WAIT 0.01 / GOTO 1 loop (5 s)", Measure([&] { tqr::HostRun(b.st); }), "2");
}

// What a thread that does nothing but sleep to a deadline every millisecond costs on
// this machine: the least any wait that reads the inputs that often can cost.
void CpuOfABareMillisecondLoop() {
  PrintUsage("CPU of a bare 1 ms sleep loop (5 s)", Measure([] {
               timespec next{};
               clock_gettime(CLOCK_MONOTONIC, &next);
               for (int i = 0; i < 5000; ++i) {
                 next.tv_nsec += 1000000;
                 if (next.tv_nsec >= 1000000000) {
                   next.tv_nsec -= 1000000000;
                   ++next.tv_sec;
                 }
                 clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
               }
             }),
             "-");
}

void CpuInUntil() {
  Bench b;
  b.st.ProgramTable[1] = tqr::ProgramLine{"UNTL", "1XXXXX", "1", "", ""};
  b.console.stop_at = Steady::now() + std::chrono::seconds(5);
  PrintUsage("CPU of a run in UNTL (5 s)", Measure([&] { tqr::HostRun(b.st); }), "1.5");
}

void CpuInInputLoop() {
  Bench b;
  b.st.ProgramTable[1] = tqr::ProgramLine{"INPT", "1XXXXX", "3", "", ""};
  b.st.ProgramTable[2] = tqr::ProgramLine{"GOTO", "1", "", "", ""};
  b.console.stop_at = Steady::now() + std::chrono::seconds(5);
  PrintUsage("CPU of an INPT/GOTO loop (5 s)", Measure([&] { tqr::HostRun(b.st); }), "1.5");
}

// The card's inputs with pulses on input 6 (on while a pulse lasts, by the real clock),
// and the time of every read of the inputs.
class PulsedInputs final : public tqr::PortIo {
 public:
  struct Pulse {
    Steady::time_point start;
    double width;  // seconds
  };
  explicit PulsedInputs(tqr::PortIo& card) : card_(card) {}
  uint8_t In(uint16_t port) override {
    uint8_t value = card_.In(port);
    if (port != tqr::port::PortNumber(tqr::kDefaultBaseAddress, tqr::port::kInputs)) return value;
    const Steady::time_point now = Steady::now();
    reads.push_back(now);
    for (; next < pulses.size() && Seconds(now - pulses[next].start) >= pulses[next].width;
         ++next) {
    }
    if (next < pulses.size() && now >= pulses[next].start) value &= ~(1u << 5);  // input 6 on
    return value;
  }
  void Out(uint16_t port, uint8_t value) override { card_.Out(port, value); }

  std::vector<Pulse> pulses;  // in order, apart
  std::vector<Steady::time_point> reads;

 private:
  tqr::PortIo& card_;
  size_t next = 0;
};

// Pulses of random widths at random times, read by a program that waits on them; for
// each width, how many a run saw, and the longest time between two reads: a pulse at
// least that long is always seen.
void PulsesSeen(const char* what, const std::vector<tqr::ProgramLine>& program) {
  constexpr double kSeconds = 8;
  constexpr std::array<double, 6> kWidths = {0.0005, 0.001, 0.0015, 0.002, 0.003, 0.005};
  SleepingConsole console;
  tqr::SteadyClock clock;
  tqr::SimulatedBoard card{clock};
  PulsedInputs inputs{card};
  NoPrinter printer;
  tqr::Station st(console, clock, inputs, printer, std::filesystem::temp_directory_path());
  int n = 1;
  for (const tqr::ProgramLine& line : program) st.ProgramTable[n++] = line;
  std::mt19937 random(19);
  std::uniform_real_distribution<double> gap(0.015, 0.035);
  std::vector<size_t> width_of;
  const Steady::time_point start = Steady::now() + std::chrono::milliseconds(50);
  for (double t = 0; t < kSeconds;) {
    t += gap(random);
    const size_t w = random() % kWidths.size();
    inputs.pulses.push_back(
        {start + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(t)),
         kWidths[w]});
    width_of.push_back(w);
    t += kWidths[w];
  }
  console.stop_at = start + std::chrono::duration_cast<Steady::duration>(
                                std::chrono::duration<double>(kSeconds + 0.1));
  tqr::HostRun(st);
  std::array<int, kWidths.size()> seen{}, sent{};
  for (size_t i = 0; i < inputs.pulses.size(); ++i) {
    const auto& p = inputs.pulses[i];
    const auto end = p.start + std::chrono::duration_cast<Steady::duration>(
                                   std::chrono::duration<double>(p.width));
    const auto read = std::lower_bound(inputs.reads.begin(), inputs.reads.end(), p.start);
    ++sent[width_of[i]];
    if (read != inputs.reads.end() && *read < end) ++seen[width_of[i]];
  }
  double longest = 0;
  long gaps = 0, over = 0;  // gaps between reads, and those over 2 ms
  for (size_t i = 1; i < inputs.reads.size(); ++i) {
    if (inputs.reads[i] < start || inputs.reads[i] > console.stop_at.value()) continue;
    const double gap = Seconds(inputs.reads[i] - inputs.reads[i - 1]);
    longest = std::max(longest, gap);
    ++gaps;
    over += gap > 0.002;
  }
  std::printf("  %s, %.0f s of pulses: seen", what, kSeconds);
  for (size_t w = 0; w < kWidths.size(); ++w)
    std::printf(" %.1f ms %d/%d%s", 1000 * kWidths[w], seen[w], sent[w],
                w + 1 < kWidths.size() ? "," : "\n");
  std::printf(
      "  %s: shortest pulse always seen %.3f ms (the longest gap between reads; "
      "%ld of %ld gaps over 2 ms)   goal: 2 ms\n",
      what, 1000 * longest, over, gaps);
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
  CpuInWaitLoop();
  CpuInFinish();
  CpuOfABareMillisecondLoop();
  CpuInUntil();
  CpuInInputLoop();
  // Each waits for input 6 on, then for it off again, and starts over.
  PulsesSeen("UNTL on its own line", {{"UNTL", "1XXXXX", "1", "", ""},
                                      {"UNTL", "0XXXXX", "2", "", ""},
                                      {"GOTO", "1", "", "", ""}});
  PulsesSeen("INPT/GOTO loop", {{"INPT", "1XXXXX", "3", "", ""},
                                {"GOTO", "1", "", "", ""},
                                {"INPT", "0XXXXX", "5", "", ""},
                                {"GOTO", "3", "", "", ""},
                                {"GOTO", "1", "", "", ""}});
  LinesPerSecond();
  return 0;
}
