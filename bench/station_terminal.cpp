// Measures the simulated station in a pseudo-terminal of 80 x 25: the time from start
// to the first screen, the time from a key to the screen, the bytes of a full redraw,
// and for each place where the station waits for the operator, what it costs while
// nobody types: wake-ups per second, CPU and bytes written, counted exactly by the
// kernel (context switches and run time of the process) over the idle seconds. Then
// the same for a program run from the PC that waits (on an input, in a WAIT loop),
// and in 120 columns, where the card's panel shows beside the station, idle and while
// an axis moves. In both widths also while the simulated card runs a program of its
// own (downloaded and started from the option menu) and nobody types. Then with the
// run panel in its place (Shift-F7), idle, stopped at a breakpoint and while a run
// waits; and in 160 columns with both panels.
//
//   station_terminal <path to tqr7400-sim> [idle seconds, default 10]

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Keys as an xterm-256color terminal sends them.
const std::string kF1 = "\x1bOP", kF2 = "\x1bOQ", kF3 = "\x1bOR", kF4 = "\x1bOS", kF5 = "\x1b[15~",
                  kF6 = "\x1b[17~", kF7 = "\x1b[18~", kF10 = "\x1b[21~", kShiftF7 = "\x1b[18;2~",
                  kEscape = "\x1b";

// A program the card runs for as long as it is measured: short moves to and fro, so its
// processor carries out some forty commands a second.
const char kCardProgramName[] = "SHUTTLE";
const char kCardProgram[] =
    "\"NUM\",\"50\",\"\",\"\",\"\"\r\n\"GO\",\"\",\"\",\"\",\"\"\r\n"
    "\"DIR-\",\"\",\"\",\"\",\"\"\r\n\"GO\",\"\",\"\",\"\",\"\"\r\n"
    "\"DIR+\",\"\",\"\",\"\",\"\"\r\n\"GOTO\",\"1\",\"\",\"\",\"\"\r\n";
// From the main screen: load it, download it to axis A and start it there.
const std::vector<std::string> kRunOnCard = {
    kF5, std::string(kCardProgramName) + "\r", kF6, kF5, "a\r", kF7, "a\r"};

// The places where the station waits for the operator: the keys that lead there from
// the main screen, and a text the screen shows once it is there.
struct Place {
  const char* name;
  std::vector<std::string> keys;
  const char* shown;
};
const Place kPlaces[] = {
    {"main mode", {}, "MAIN MODE"},
    {"option menu (F6)", {kF6}, "OPTION MENU"},
    {"insert mode (F1)", {kF1}, "INSERT MODE"},
    {"add mode (F2)", {kF2}, "ADD MODE"},
    {"question (F2, W)", {kF2, "w"}, "WAIT"},
    {"save name question (F4)", {kF4}, "TO SAVE"},
    {"terminal mode (F6, F1)", {kF6, kF1}, "ENTER COMMAND CHOICE:"},
    {"card runs a program (F5, F7)", kRunOnCard, "F7-PROG RUN"},
};
// Where the card's panel shows beside the station; the last one moves axis A (20000
// steps, about 20 s at the card's first speeds) and is measured while it moves.
const Place kPanelPlaces[] = {
    {"main mode", {}, "SIMULATED CARD"},
    {"terminal mode (F6, F1)", {kF6, kF1}, "ENTER COMMAND CHOICE:"},
    {"axis A moving (N 20000, G)", {kF6, kF1, "n", "20000\r", "g"}, "%"},
    {"card runs a program (F5, F7)", kRunOnCard, "RUNS AT"},
};
constexpr unsigned short kPanelColumns = 120;
// Where the run panel shows beside the station: switched to, stopped at a breakpoint
// (a WAIT line added, a breakpoint on it, F7) and while a run waits (WAIT 60, F7).
const Place kRunPanelPlaces[] = {
    {"main mode (Shift-F7)", {kShiftF7}, "HOST RUN"},
    {"breakpoint (F2 W 1, B, F7)", {kF2, "w", "1\r", "\r", kEscape, "b", kF7}, "BREAK AT LINE 1"},
    {"run in WAIT 60 (F2 W 60, F7)", {kF2, "w", "60\r", "\r", kEscape, kF7}, "S LEFT"},
};
// Wide enough for both panels side by side.
const Place kBothPanelsPlace = {"main mode, both panels", {}, "HOST RUN"};
constexpr unsigned short kBothPanelsColumns = 160;
// Program files for the runs that wait, loaded with F5 and run with F7.
struct WaitingRun {
  const char* name;
  const char* file;  // NAME.TQ7
  const char* text;  // its lines
  const char* goal;  // % of a core
};
const WaitingRun kWaitingRuns[] = {
    {"run waiting in UNTL (F5, F7)", "UNTL", "\"UNTL\",\"1XXXXX\",\"1\",\"\",\"\"\r\n", "1.5"},
    {"run in an INPT/GOTO loop (F5, F7)", "POLL",
     "\"INPT\",\"1XXXXX\",\"3\",\"\",\"\"\r\n\"GOTO\",\"1\",\"\",\"\",\"\"\r\n", "1.5"},
    {"run in WAIT 0.01 / GOTO 1 (F5, F7)", "WAITLOOP",
     "\"WAIT\",\"0.01\",\"\",\"\",\"\"\r\n\"GOTO\",\"1\",\"\",\"\",\"\"\r\n", "2"},
};

// Reads whatever the station writes for `seconds`; returns the bytes read.
size_t Drain(int fd, double seconds, std::string* seen = nullptr) {
  size_t total = 0;
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  char buf[8192];
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    const int left = static_cast<int>(Seconds(Clock::now(), end) * 1000) + 1;
    if (poll(&p, 1, left) <= 0) continue;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
    if (seen) seen->append(buf, static_cast<size_t>(n));
  }
  return total;
}

// Seconds until the station writes its next byte (-1 if nothing within `limit`).
double TimeToOutput(int fd, double limit) {
  const auto start = Clock::now();
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(limit * 1000)) <= 0) return -1;
  return Seconds(start, Clock::now());
}

void Send(int fd, const std::string& keys) {
  if (write(fd, keys.data(), keys.size()) < 0) std::perror("write");
}

// What the kernel counts for a process: sleeps (voluntary context switches) and the
// time it ran.
struct Usage {
  long long sleeps = 0;
  long long run_ns = 0;
};

Usage UsageOf(pid_t pid) {
  Usage usage;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
      usage.sleeps = std::stoll(line.substr(line.find(':') + 1));
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  schedstat >> usage.run_ns;
  return usage;
}

// The station started in a fresh pseudo-terminal, and ended with it.
class Station {
 public:
  // Runs in `directory` when one is given.
  Station(const char* program, unsigned short columns, const char* directory = nullptr) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = columns;
    start_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      if (directory != nullptr && chdir(directory) != 0) _exit(126);
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Station() {
    if (pid_ <= 0) return;
    Send(master_, kF10);
    Drain(master_, 0.3);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
    }
    close(master_);
  }
  bool Started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int fd() const { return master_; }

  // Waits until the screen has shown `text`; the seconds since start, or -1.
  double WaitFor(const std::string& text, double limit = 30) {
    while (Seconds(start_, Clock::now()) < limit) {
      Drain(master_, 0.005, &seen_);
      if (seen_.find(text) != std::string::npos) return Seconds(start_, Clock::now());
    }
    return -1;
  }
  void Forget() { seen_.clear(); }
  std::string& seen() { return seen_; }

 private:
  Clock::time_point start_;
  pid_t pid_ = -1;
  int master_ = -1;
  std::string seen_;
};

struct IdleCost {
  double wall = 0;
  double wakeups_per_second = 0;
  double cpu_percent = 0;
  double bytes_per_second = 0;
};

IdleCost MeasureIdle(Station& station, double seconds) {
  const Usage before = UsageOf(station.pid());
  const auto start = Clock::now();
  const size_t bytes = Drain(station.fd(), seconds);
  const double wall = Seconds(start, Clock::now());
  const Usage after = UsageOf(station.pid());
  return {wall, static_cast<double>(after.sleeps - before.sleeps) / wall,
          100.0 * static_cast<double>(after.run_ns - before.run_ns) / (wall * 1e9),
          static_cast<double>(bytes) / wall};
}

// Takes a station on its main screen to `place` and prints what it costs there.
void MeasureAt(Station& station, const Place& place, double idle_seconds) {
  Drain(station.fd(), 0.5);  // let the first frame settle
  if (!place.keys.empty()) station.Forget();
  for (const std::string& key : place.keys) {
    Send(station.fd(), key);
    Drain(station.fd(), 0.3, &station.seen());
  }
  if (station.WaitFor(place.shown) < 0) {
    std::printf("  %-32s not reached\n", place.name);
    return;
  }
  Drain(station.fd(), 0.7);
  const IdleCost cost = MeasureIdle(station, idle_seconds);
  std::printf("  %-32s %10.2f %17.4f %9.1f\n", place.name, cost.wakeups_per_second,
              cost.cpu_percent, cost.bytes_per_second);
}

// Waits for a started station's main screen; the seconds since its start, or -1 when
// it did not get there.
double StartStation(Station& station) {
  if (!station.Started()) {
    std::perror("forkpty");
    return -1;
  }
  const double shown = station.WaitFor("MAIN MODE");
  if (shown < 0) std::fprintf(stderr, "the station showed no main screen within 30 s\n");
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <tqr7400-sim> [idle seconds]\n", argv[0]);
    return 2;
  }
  const double idle_seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  const std::string program = std::filesystem::absolute(argv[1]).string();
  // Every station starts in a directory that holds the card's program.
  std::string directory =
      (std::filesystem::temp_directory_path() / "tqr7400-bench-XXXXXX").string();
  if (mkdtemp(directory.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  std::ofstream(std::filesystem::path(directory) / (std::string(kCardProgramName) + ".TQ7"),
                std::ios::binary)
      << kCardProgram;
  struct Cleanup {
    std::string path;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } cleanup{directory};

  std::printf("idle for %.0f s in each place      wake-ups/s   CPU %% of a core   bytes/s\n",
              idle_seconds);
  double first_screen = -1;
  std::vector<double> key_to_screen;
  size_t redraw_bytes = 0;
  for (const Place& place : kPlaces) {
    Station station(program.c_str(), 80, directory.c_str());
    const double shown = StartStation(station);
    if (shown < 0) return 1;
    if (first_screen < 0) first_screen = shown;
    MeasureAt(station, place, idle_seconds);

    if (place.keys.empty()) {
      // F6 twice, five times: main mode to option menu and back.
      for (int i = 0; i < 10; ++i) {
        Send(station.fd(), kF6);
        const double took = TimeToOutput(station.fd(), 1.0);
        if (took >= 0) key_to_screen.push_back(took);
        Drain(station.fd(), 0.2);
      }
      // F3 on the empty program deletes nothing and redraws the whole screen.
      Send(station.fd(), kF3);
      redraw_bytes = Drain(station.fd(), 0.5);
    }
  }
  std::printf("goal: at most a few wake-ups a second, at most 0.1%% of a core, 0 bytes/s\n");
  // Runs that wait read the inputs or sleep to a deadline: about a thousand or a
  // hundred wake-ups a second, and no bytes while the screen does not change.
  std::printf("a program run from the PC that waits, %.0f s each\n", idle_seconds);
  for (const WaitingRun& run : kWaitingRuns) {
    std::ofstream(std::filesystem::path(directory) / (std::string(run.file) + ".TQ7"),
                  std::ios::binary)
        << run.text;
    Station station(program.c_str(), 80, directory.c_str());
    if (StartStation(station) < 0) return 1;
    const Place place{run.name, {kF5, std::string(run.file) + "\r", kF7}, "RUNNING"};
    MeasureAt(station, place, idle_seconds);
    std::printf("  %-32s goal: at most %s %% of a core\n", "", run.goal);
  }
  // The move lasts about 20 s: it is measured within it.
  const double panel_seconds = std::min(idle_seconds, 15.0);
  std::printf("with the card's panel, %d columns, %.0f s in each place\n", kPanelColumns,
              panel_seconds);
  for (const Place& place : kPanelPlaces) {
    Station station(program.c_str(), kPanelColumns, directory.c_str());
    if (StartStation(station) < 0) return 1;
    MeasureAt(station, place, panel_seconds);
  }
  std::printf(
      "goal: idle at most 1%% of a core and 0 bytes/s; moving, or the card running a program, at "
      "most ten refreshes a second and at most 1%% of a core\n");
  std::printf("with the run panel, %d columns, %.0f s in each place\n", kPanelColumns,
              panel_seconds);
  for (const Place& place : kRunPanelPlaces) {
    Station station(argv[1], kPanelColumns);
    if (StartStation(station) < 0) return 1;
    MeasureAt(station, place, panel_seconds);
  }
  std::printf("with both panels, %d columns, %.0f s\n", kBothPanelsColumns, panel_seconds);
  {
    Station station(argv[1], kBothPanelsColumns);
    if (StartStation(station) < 0) return 1;
    MeasureAt(station, kBothPanelsPlace, panel_seconds);
  }
  std::printf(
      "goal: idle and at a breakpoint 0 wake-ups/s and 0 bytes/s; a run at most ten refreshes "
      "a second\n");
  std::sort(key_to_screen.begin(), key_to_screen.end());
  std::printf("time from start to the first screen: %.3f s (goal: at most 1.5 s)\n", first_screen);
  if (!key_to_screen.empty())
    std::printf(
        "key to screen (F6 in the loops, %zu keys): median %.1f ms, slowest %.1f ms "
        "(goal: within 10 ms)\n",
        key_to_screen.size(), 1000 * key_to_screen[key_to_screen.size() / 2],
        1000 * key_to_screen.back());
  std::printf("bytes written for a full redraw of an unchanged screen (F3): %zu\n", redraw_bytes);
  return 0;
}
