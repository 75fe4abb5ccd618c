// How soon a stop key acts in the whole simulated station, started in a pseudo-terminal
// of 80 x 25 with the real clock: from the moment Shift-F8 is in the terminal to the
// moment the card's stop byte ("Q") is on a command port, while a run waits for a
// busy axis B to take a byte (a wait of up to 2 s), and while a run waits in a WAIT
// with 5,000 keys typed before the stop key. Also from F8 during the busy-axis wait
// to the screen saying which axis still moves.
//
// Goal: under 100 ms each, every time.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/port_io.h"
#include "board/port_map.h"
#include "shell/command_line.h"
#include "shell/station_start.h"
#include "sim/simulated_board.h"

namespace {

using Steady = std::chrono::steady_clock;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
      .count();
}

// Written by the station's process, read by the bench's: the steady clock is the
// same for both.
struct Marks {
  std::atomic<long long> first_output{0};  // the run's first OUT line
  std::atomic<long long> stop_byte{0};     // the first "Q" on an axis's command port
};

// The simulated card, with the moments that matter noted.
class MarkingPorts final : public tqr::PortIo {
 public:
  MarkingPorts(std::unique_ptr<tqr::SimulatedBoard> board, Marks& marks)
      : board_(std::move(board)), marks_(marks) {}
  uint8_t In(uint16_t port) override { return board_->In(port); }
  void Out(uint16_t port, uint8_t value) override {
    namespace p = tqr::port;
    const uint16_t base = tqr::kDefaultBaseAddress;
    long long none = 0;
    if (port == p::PortNumber(base, p::kOutputs))
      marks_.first_output.compare_exchange_strong(none, NowNs());
    else if (value == 'Q' && (port == p::PortNumber(base, p::kCommandA) ||
                              port == p::PortNumber(base, p::kCommandB)))
      marks_.stop_byte.compare_exchange_strong(none, NowNs());
    board_->Out(port, value);
  }
  tqr::SimulatedBoard* board() { return board_.get(); }

 private:
  std::unique_ptr<tqr::SimulatedBoard> board_;
  Marks& marks_;
};

// Keys as an xterm-256color terminal sends them.
const std::string kF7 = "\x1b[18~", kF8 = "\x1b[19~", kShiftF8 = "\x1b[19;2~", kF10 = "\x1b[21~";

// A run that sends axis B a minute's move, then waits for B to take its next byte.
const char kBusyB[] =
    "\"OUT\",\"000001\",\"\",\"\",\"\"\r\n\"AXIS\",\"B\",\"\",\"\",\"\"\r\n"
    "\"NUM\",\"60000\",\"\",\"\",\"\"\r\n\"GO\",\"\",\"\",\"\",\"\"\r\n"
    "\"NUM\",\"10\",\"\",\"\",\"\"\r\n\"GO\",\"\",\"\",\"\",\"\"\r\n";
// A run that waits a minute.
const char kLongWait[] = "\"OUT\",\"000001\",\"\",\"\",\"\"\r\n\"WAIT\",\"60\",\"\",\"\",\"\"\r\n";

struct Scenario {
  const char* name;
  const char* program;  // the program file's text, loaded at start
  std::string before;   // typed while the run waits, before the stop key
  std::string stop;     // the stop key
  const char* said;     // "" to wait for the stop byte, or a text the screen shows
};

// The station in a pseudo-terminal of its own, with the marks shared.
class Station {
 public:
  Station(const std::filesystem::path& dir, Marks* marks) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ != 0) return;
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("HOME", dir.c_str(), 1);  // no settings of the user's
    if (chdir(dir.c_str()) != 0) _exit(126);
    char name[] = "tqr7400-sim";
    char file[] = "RUN";
    char* argv[] = {name, file, nullptr};
    _exit(tqr::StationMain(
        tqr::kSimulatedStation, 2, argv,
        [marks](const tqr::CommandLine&, const tqr::Settings&, tqr::Clock& clock) {
          tqr::StationCard card;
          auto ports =
              std::make_unique<MarkingPorts>(std::make_unique<tqr::SimulatedBoard>(clock), *marks);
          card.simulated = ports->board();
          card.ports = std::move(ports);
          return card;
        }));
  }
  ~Station() {
    if (pid_ <= 0) return;
    int status = 0;
    for (int i = 0; i < 3 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
      Send(kF10);
      Read(0.3);
    }
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
    }
    close(master_);
  }
  bool Started() const { return pid_ > 0; }

  void Send(const std::string& keys) {
    size_t sent = 0;
    while (sent < keys.size()) {
      // The terminal holds only so much: read the screen while it takes the rest.
      pollfd p[2] = {{master_, POLLOUT, 0}, {master_, POLLIN, 0}};
      poll(p, 2, 100);
      if (p[1].revents & POLLIN) Read(0);
      if (!(p[0].revents & POLLOUT)) continue;
      const ssize_t n =
          write(master_, keys.data() + sent, std::min<size_t>(256, keys.size() - sent));
      if (n > 0) sent += static_cast<size_t>(n);
    }
  }
  // Reads the screen for at most `seconds`, or until it has shown `text`.
  bool Read(double seconds, const std::string& text = "") {
    const auto end = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                         std::chrono::duration<double>(seconds));
    char buf[8192];
    do {
      if (!text.empty() && seen_.find(text) != std::string::npos) return true;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      seen_.append(buf, static_cast<size_t>(n));
    } while (Steady::now() < end);
    return !text.empty() && seen_.find(text) != std::string::npos;
  }
  void Forget() { seen_.clear(); }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string seen_;
};

// Milliseconds from the stop key to its effect, -1 when there was none within 5 s.
double Once(const Scenario& s, Marks* marks) {
  new (marks) Marks();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tqr7400-bench-stop-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "RUN.TQ7", std::ios::binary) << s.program;
  double ms = -1;
  {
    Station station(dir, marks);
    if (!station.Started() || !station.Read(10, "MAIN MODE")) return -1;
    station.Send(kF7);
    while (marks->first_output == 0 && station.Read(0.01)) {
    }
    station.Read(0.5);  // the run settles into its wait
    station.Forget();
    station.Send(s.before);
    marks->stop_byte = 0;  // the station's start sends one too
    const long long typed = NowNs();
    station.Send(s.stop);
    if (*s.said != '\0') {
      if (station.Read(5, s.said)) ms = (NowNs() - typed) / 1e6;
    } else {
      const auto end = Steady::now() + std::chrono::seconds(5);
      while (marks->stop_byte == 0 && Steady::now() < end) station.Read(0.001);
      if (marks->stop_byte != 0) ms = (marks->stop_byte - typed) / 1e6;
    }
    station.Read(0.3);
    station.Send("x");  // the label that says so goes with the next key
    station.Read(0.3);
  }
  std::filesystem::remove_all(dir);
  return ms;
}

}  // namespace

int main() {
  void* shared =
      mmap(nullptr, sizeof(Marks), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return 1;
  Marks* marks = static_cast<Marks*>(shared);
  const Scenario scenarios[] = {
      {"Shift-F8 while a run waits for busy axis B", kBusyB, "", kShiftF8, ""},
      {"Shift-F8 behind 5,000 keys, run in WAIT 60", kLongWait, std::string(5000, 'x'), kShiftF8,
       ""},
      {"F8 while a run waits for busy axis B", kBusyB, "", kF8, "B STILL MOVING"},
  };
  constexpr int kRuns = 5;
  for (const Scenario& s : scenarios) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) times.push_back(Once(s, marks));
    std::sort(times.begin(), times.end());
    const bool missed = times.front() < 0;
    if (missed)
      std::printf("  %-46s no effect within 5 s   goal: under 100 ms\n", s.name);
    else
      std::printf("  %-46s median %6.1f ms, worst %6.1f ms   goal: under 100 ms\n", s.name,
                  times[kRuns / 2], times.back());
  }
  munmap(shared, sizeof(Marks));
  return 0;
}
