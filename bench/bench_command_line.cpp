// The script modes as a shell script meets them: `tqr7400-sim --check FILE` and
// `--list FILE` of a 1000-line program, each a whole process from its start to its
// end (loading the program, the answer, the exit). The goal is under 20 ms each.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/program_file_format.h"
#include "program/program_table.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// 1000 lines of every kind, with a few that the checks find (unknown commands, jumps
// past the end), in a directory of its own.
class ProgramFile {
 public:
  ProgramFile() {
    dir_ = fs::temp_directory_path() / ("tqr7400-bench-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    const tqr::ProgramLine kinds[] = {
        {"ACCL", "10", "", "ramp", ""}, {"NUM", "400", "", "", ""},
        {"GO", "", "", "", ""},         {"FNSH", "", "", "", ""},
        {"OUT", "1XXXX0", "", "", ""},  {"WAIT", "0.5", "", "pause", ""},
        {"LOOP", "1", "3", "", ""},     {"INPT", "XX1XXX", "7", "", ""},
        {"MAX", "5000", "", "", ""},    {"GOTO", "1200", "", "past the end", ""},
        {"XXXX", "", "", "", ""},
    };
    auto table = std::make_unique<tqr::ProgramTable>();
    for (int n = 1; n <= tqr::kMaxProgramLines; ++n)
      (*table)[n] = kinds[static_cast<size_t>(n) % std::size(kinds)];
    std::ofstream(path(), std::ios::binary) << tqr::ProgramFileText(*table);
  }
  ~ProgramFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path path() const { return dir_ / "BENCH.TQ7"; }

 private:
  fs::path dir_;
};

// Runs the simulated station with `args`, its output to /dev/null; its exit status.
int RunStation(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TQR_SIM_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ScriptMode(benchmark::State& state, const char* option, int expected_status) {
  const ProgramFile file;
  for (auto _ : state) {
    const int status = RunStation({option, file.path().string()});
    if (status != expected_status) {
      state.SkipWithError("the station did not answer as expected");
      break;
    }
  }
  state.SetLabel(std::string(option) + " of 1000 lines, a whole process");
}
BENCHMARK_CAPTURE(BM_ScriptMode, check, "--check", 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ScriptMode, list, "--list", 0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
