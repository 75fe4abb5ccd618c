#pragma once
// A private CUPS scheduler for tests: its own configuration, spool, cache, logs and a
// Unix socket in a temporary directory, and one raw queue, the default, whose backend
// writes each job to a file. The machine's own printing set-up is not touched. Clients
// reach it through CUPS_SERVER (see Env()).

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_station.h"

namespace tqr::testing {

class CupsScheduler {
 public:
  static constexpr const char* kQueue = "station";

  CupsScheduler() = default;
  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;
  ~CupsScheduler() { Stop(); }

  // Starts the scheduler and makes the queue; false, with the reason in `why`, where
  // that cannot be done here (not root, CUPS not installed, the scheduler fails).
  bool Start(std::string* why) {
    if (geteuid() != 0) {
      *why = "the private CUPS scheduler needs root (it runs the queue's backend as root)";
      return false;
    }
    for (const char* tool : {"cupsd", "lp", "lpadmin", "lpstat"}) {
      if (!OnPath(tool)) {
        *why = std::string(tool) + " is not installed (Debian cups-daemon, cups-client)";
        return false;
      }
    }
    if (!WriteSetUp(why)) return false;
    std::filesystem::remove(Socket());  // left by a scheduler stopped before
    pid_ = Spawn({"cupsd", "-f", "-c", Path("cupsd.conf"), "-s", Path("cups-files.conf")},
                 Path("log/cupsd.out"));
    if (pid_ < 0) {
      *why = "cannot start cupsd";
      return false;
    }
    // Up when it answers a status request through its socket (lpstat exits 0 either way).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (std::string answer; Run({"lpstat", "-r"}, &answer) != 0 ||
                             answer.find("scheduler is running") == std::string::npos;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        *why = "cupsd ended at start: " + Log();
        return false;
      }
      if (std::chrono::steady_clock::now() > end) {
        *why = "cupsd does not answer: " + Log();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string out;
    if (Run({"lpadmin", "-p", kQueue, "-v", "tofile:" + Output().string(), "-E"}, &out) != 0 ||
        Run({"lpadmin", "-d", kQueue}, &out) != 0) {
      *why = "cannot make the queue: " + out;
      return false;
    }
    return true;
  }

  // Ends the scheduler (a second call does nothing).
  void Stop() {
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }

  // Runs a CUPS command (lp, lpadmin, cupsdisable ...) against this scheduler; its exit
  // status, with what it wrote in `output`.
  int Run(const std::vector<std::string>& argv, std::string* output = nullptr) const {
    const std::string out_file = Path("log/command.out");
    const pid_t pid = Spawn(argv, out_file);
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output) *output = FileText(out_file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // "CUPS_SERVER=<socket>": what a client needs in its environment to print here.
  std::string Env() const { return "CUPS_SERVER=" + Socket(); }
  std::string Socket() const { return Path("sock"); }
  // Where the queue writes a job (each job replaces the one before).
  std::filesystem::path Output() const { return dir_.path() / "printed"; }

  // The bytes of the job in the output file, waiting for it (polling, at most
  // `seconds`); nothing when no job arrived.
  std::optional<std::string> WaitForJob(double seconds = 15) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!std::filesystem::exists(Output())) {
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return FileText(Output());
  }

  // The scheduler's error log, for failure messages.
  std::string Log() const { return FileText(Path("log/error_log")); }

 private:
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

  static bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(std::string(path ? path : "") + ":/usr/sbin:/sbin");
    for (std::string dir; std::getline(dirs, dir, ':');)
      if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
  }

  bool WriteSetUp(std::string* why) const {
    const std::string d = dir_.path().string();
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "bin/backend"})
      std::filesystem::create_directories(dir_.path() / sub);
    // The scheduler runs its helpers from its own binary directory: the system's
    // helper launcher, and a backend that writes each job to the file named by the
    // queue's device, completely or not at all.
    std::error_code ec;
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", dir_.path() / "bin/daemon",
                                              ec);
    const std::string backend = Path("bin/backend/tofile");
    std::ofstream(backend)
        << "#!/bin/sh\n"
           "[ $# -eq 0 ] && { echo 'direct tofile \"Unknown\" \"File\"'; exit 0; }\n"
           "out=\"${DEVICE_URI#tofile:}\"\n"
           "if [ $# -ge 6 ]; then cat \"$6\"; else cat; fi > \"$out.part\" || exit 1\n"
           "mv \"$out.part\" \"$out\"\n";
    // Owner-only: the scheduler then runs it as root, who may write in this directory.
    chmod(backend.c_str(), 0700);
    std::ofstream(Path("cups-files.conf"))
        << "ServerRoot " << d << "\nServerBin " << d << "/bin\nRequestRoot " << d
        << "/spool\nCacheDir " << d << "/cache\nStateDir " << d << "/state\nTempDir " << d
        << "/tmp\nErrorLog " << d << "/log/error_log\nAccessLog " << d
        << "/log/access_log\nPageLog " << d << "/log/page_log\nPrintcap " << d << "/printcap\n";
    std::ofstream(Path("cupsd.conf")) << "Listen " << Socket()
                                      << "\n"
                                         "LogLevel info\n"
                                         "Browsing No\n"
                                         "WebInterface No\n"
                                         "DefaultAuthType None\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n"
                                         "</Location>\n"
                                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                         "    Allow all\n  </Limit>\n</Policy>\n";
    if (!std::filesystem::exists(dir_.path() / "bin/daemon/cups-exec")) {
      *why = "the CUPS helper launcher /usr/lib/cups/daemon/cups-exec is missing";
      return false;
    }
    return true;
  }

  // Starts `argv` (looked up on PATH and in the sbin directories) with this scheduler
  // in its environment, its output and errors to `out_file`, no standard input.
  pid_t Spawn(const std::vector<std::string>& argv, const std::string& out_file) const {
    const std::string server = Env();
    const char* path = std::getenv("PATH");
    const std::string search = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Ends with the test even when the test does not get to stop it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null_in = open("/dev/null", O_RDONLY);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (null_in < 0 || out < 0) _exit(127);
    dup2(null_in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    setenv("PATH", search.c_str(), 1);
    setenv("LC_ALL", "C", 1);  // answers are read in English
    putenv(const_cast<char*>(server.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }

  TempDir dir_;
  pid_t pid_ = -1;
};

// The ways a spooler refuses a job, each made on a running scheduler (true when it
// could be made).
struct SpoolerFailure {
  const char* what;
  std::function<bool(CupsScheduler&)> make;
};
inline std::vector<SpoolerFailure> SpoolerFailures() {
  return {
      {"the queue rejects jobs",
       [](CupsScheduler& c) {
         return c.Run({"cupsreject", CupsScheduler::kQueue}) == 0;
       }},
      {"the queue is missing",
       [](CupsScheduler& c) {
         return c.Run({"lpadmin", "-x", CupsScheduler::kQueue}) == 0;
       }},
      {"the scheduler is not running",
       [](CupsScheduler& c) {
         c.Stop();
         return true;
       }},
  };
}

}  // namespace tqr::testing
