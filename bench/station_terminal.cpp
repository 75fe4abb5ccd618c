// Measures the simulated station in a pseudo-terminal of 80 x 25: time from start to
// the first screen, CPU used while idle, and bytes written to the terminal while idle
// and for one full redraw.
//
//   station_terminal <path to tqr7400-sim> [idle seconds, default 10]

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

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

// User plus system CPU seconds of a process.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15; ++i) {
    rest >> field;
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <tqr7400-sim> [idle seconds]\n", argv[0]);
    return 2;
  }
  const double idle_seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(argv[1], argv[1], static_cast<char*>(nullptr));
    _exit(127);
  }

  // The first screen is complete once the main-mode label has been written.
  std::string seen;
  double first_screen = -1;
  while (Seconds(start, Clock::now()) < 30) {
    Drain(master, 0.005, &seen);
    if (seen.find("MAIN MODE") != std::string::npos) {
      first_screen = Seconds(start, Clock::now());
      break;
    }
  }
  if (first_screen < 0) {
    std::fprintf(stderr, "the station showed no main screen within 30 s\n");
    kill(pid, SIGTERM);
    return 1;
  }
  Drain(master, 1.0);  // let the first frame settle

  const double cpu_before = CpuSeconds(pid);
  const auto idle_start = Clock::now();
  const size_t idle_bytes = Drain(master, idle_seconds);
  const double wall = Seconds(idle_start, Clock::now());
  const double cpu = CpuSeconds(pid) - cpu_before;

  // F3 on the empty program deletes nothing and redraws the whole screen.
  const char f3[] = "\x1bOR";
  if (write(master, f3, sizeof f3 - 1) < 0) std::perror("write");
  const size_t redraw_bytes = Drain(master, 0.5);

  const char f10[] = "\x1b[21~";
  if (write(master, f10, sizeof f10 - 1) < 0) std::perror("write");
  Drain(master, 0.5);
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }

  std::printf("time from start to the first screen: %.3f s (goal: at most 1.5 s)\n", first_screen);
  std::printf("idle CPU over %.1f s: %.2f%% of one core (goal: at most 1%%)\n", wall,
              100.0 * cpu / wall);
  std::printf("bytes written to the terminal per idle second: %.1f (goal: 0)\n",
              static_cast<double>(idle_bytes) / wall);
  std::printf("bytes written for a full redraw of an unchanged screen (F3): %zu\n", redraw_bytes);
  return 0;
}
