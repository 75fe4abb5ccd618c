// Both programs as processes: the command line without a terminal (help, version, a
// wrong option, a program file that cannot be loaded, the script modes), and in tmux a
// program file loaded at start and the real-card program on a port device that is a
// plain file.
//
// The golden texts are the output of the simulated station for tests/e2e/golden/DEMO.TQ7;
// after a change to the preview or its checks, make them again with
//   build/test/tqr7400-sim --preview tests/e2e/golden/DEMO.TQ7 > tests/e2e/golden/DEMO-preview.txt
//   build/test/tqr7400-sim --check tests/e2e/golden/DEMO.TQ7 > tests/e2e/golden/DEMO-check.txt
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kGolden = std::string(TQR_SOURCE_DIR) + "/tests/e2e/golden/";

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `argv` in `dir` with no terminal: standard input from /dev/null, the outputs
// into files.
Ran RunProgram(const std::vector<std::string>& argv, const fs::path& dir) {
  const fs::path out = dir / ".out", err = dir / ".err";
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(o, STDOUT_FILENO);
    dup2(e, STDERR_FILENO);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // The user's own settings file stays out of the tests: the directory's is used.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Ran ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::FileText(out),
          testing::FileText(err)};
  fs::remove(out);
  fs::remove(err);
  return ran;
}

TEST(CommandLine, EachCaseAsAProcess) {
  testing::TempDir dir;
  fs::copy_file(kGolden + "DEMO.TQ7", dir.path() / "DEMO.TQ7");
  WriteProgramFile(dir.path(), "CLEAN.TQ7", {{"ACCL", "10"}, {"GO"}, {"FNSH"}});
  const std::string sim = TQR_SIM_BINARY, card = TQR_CARD_BINARY;
  const std::string version = TQR_PROJECT_VERSION;
  const std::string no_device = (dir.path() / "no-port").string();
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string out;  // exact, or "<golden file>", or "^" and how it starts
    std::string err;  // exact, or "^" and how it starts
  };
  const Case cases[] = {
      {{sim, "--help"}, 0, "^Usage: tqr7400-sim [OPTION]... [NAME[.TQ7]]\n", ""},
      {{card, "-h"}, 0, "^Usage: tqr7400 [OPTION]... [NAME[.TQ7]]\n", ""},
      {{sim, "--version"}, 0, "tqr7400-sim " + version + "\n", ""},
      {{card, "-V"}, 0, "tqr7400 " + version + "\n", ""},
      {{sim, "--bogus"},
       2,
       "",
       "tqr7400-sim: unknown option '--bogus'; see 'tqr7400-sim --help'\n"},
      {{sim, "--port-device", "/x"},
       2,
       "",
       "tqr7400-sim: unknown option '--port-device'; see 'tqr7400-sim --help'\n"},
      {{card, "--list"}, 2, "", "tqr7400: option '--list' needs a FILE; see 'tqr7400 --help'\n"},
      {{sim, "MISSING"},
       1,
       "",
       "tqr7400-sim: cannot load MISSING.TQ7: no such file or directory\n"},
      {{card, "missing.tq7"},
       1,
       "",
       "tqr7400: cannot load missing.TQ7: no such file or directory\n"},
      {{card, "--port-device", no_device},
       1,
       "",
       "tqr7400: the port device " + no_device +
           " does not exist on this machine; use tqr7400-sim for the simulated card\n"},
      {{sim, "--check", "CLEAN"}, 0, "NO PROBLEMS FOUND\n", ""},
      {{sim, "--check", "demo"}, 1, "<DEMO-check.txt>", ""},
      {{card, "--check", "DEMO.TQ7"}, 1, "<DEMO-check.txt>", ""},
      {{sim, "--check", "GONE"},
       2,
       "",
       "tqr7400-sim: cannot read GONE.TQ7: no such file or directory\n"},
      {{sim, "--preview", "DEMO"}, 0, "<DEMO-preview.txt>", ""},
      {{card, "--preview=DEMO"}, 0, "<DEMO-preview.txt>", ""},
      {{sim, "--list", "CLEAN"},
       0,
       " 1    ACCL    10                          \r\n"
       " 2    GO                                  \r\n"
       " 3    FNSH                                \r\n"
       "\f\r\n",
       ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (size_t i = 1; i < c.argv.size(); ++i) shown += " " + c.argv[i];
    SCOPED_TRACE(fs::path(c.argv[0]).filename().string() + shown);
    const Ran ran = RunProgram(c.argv, dir.path());
    EXPECT_EQ(ran.status, c.status);
    if (c.out.starts_with("<")) {
      EXPECT_EQ(ran.out, testing::FileText(kGolden + c.out.substr(1, c.out.size() - 2)));
    } else if (c.out.starts_with("^")) {
      EXPECT_EQ(ran.out.rfind(c.out.substr(1), 0), 0u) << ran.out;
    } else {
      EXPECT_EQ(ran.out, c.out);
    }
    EXPECT_EQ(ran.err, c.err);
  }
  // No script mode leaves anything behind.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CLEAN.TQ7", "DEMO.TQ7"}));
}

// The settings file, from $XDG_CONFIG_HOME or --config: shown as TOML, and a broken
// or missing one stops the station before it starts, with status 2.
TEST(CommandLine, SettingsFileCasesAsProcesses) {
  testing::TempDir dir;
  const std::string sim = TQR_SIM_BINARY, card = TQR_CARD_BINARY;
  const std::string machine =
      "[card]\naddress = 0x310\n[axis.a]\nmin_position = -100\nmax_position = 500\n";
  std::ofstream(dir.path() / "machine.toml") << machine;
  std::ofstream(dir.path() / "bad.toml") << "[axis.a]\nacceleration = 200\n";
  std::ofstream(dir.path() / "typo.toml") << "[jog]\nstep = [1]\n";
  struct Case {
    std::vector<std::string> argv;
    std::string user_file{};  // in $XDG_CONFIG_HOME/tqr7400/tqr7400.toml; none when empty
    int status = 0;
    std::string out{};  // exact, or "^" and how it starts
    std::string err{};
  };
  const Case cases[] = {
      {.argv = {sim, "--show-config"}, .status = 0, .out = "^[card]\naddress = 0x300\n\n"},
      {.argv = {card, "--show-config"},
       .user_file = machine,
       .status = 0,
       .out = "^[card]\naddress = 0x310\n"},
      {.argv = {sim, "--config", "machine.toml", "--show-config"},
       .status = 0,
       .out = "^[card]\naddress = 0x310\n\n[axis.a]\n# base_speed: not set"},
      {.argv = {sim, "--show-config", "--config=bad.toml"},
       .status = 2,
       .err =
           "tqr7400-sim: bad.toml:2:16: axis.a.acceleration: expected an integer from 1 to 127\n"},
      {.argv = {sim, "--config", "typo.toml"},
       .status = 2,
       .err = "tqr7400-sim: typo.toml:2:1: unknown key 'jog.step'; expected steps\n"},
      {.argv = {card, "--config", "gone.toml"},
       .status = 2,
       .err = "tqr7400: cannot read the settings file gone.toml: No such file or directory\n"},
      {.argv = {sim},
       .user_file = "[card]\naddress = 0x30\n",
       .status = 2,
       .err = "tqr7400-sim: " + (dir.path() / "tqr7400/tqr7400.toml").string() +
              ":2:11: card.address: expected a port address from 0x100 to 0xfff8\n"},
      {.argv = {sim, "--config"},
       .status = 2,
       .err = "tqr7400-sim: option '--config' needs a FILE; see 'tqr7400-sim --help'\n"},
      {.argv = {sim, "--check", "X", "--show-config"},
       .status = 2,
       .err = "tqr7400-sim: --show-config with a script mode; see 'tqr7400-sim --help'\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (size_t i = 1; i < c.argv.size(); ++i) shown += " " + c.argv[i];
    SCOPED_TRACE(fs::path(c.argv[0]).filename().string() + shown);
    fs::remove_all(dir.path() / "tqr7400");
    if (!c.user_file.empty()) {
      fs::create_directory(dir.path() / "tqr7400");
      std::ofstream(dir.path() / "tqr7400/tqr7400.toml") << c.user_file;
    }
    const Ran ran = RunProgram(c.argv, dir.path());
    EXPECT_EQ(ran.status, c.status);
    if (c.out.starts_with("^")) {
      EXPECT_EQ(ran.out.rfind(c.out.substr(1), 0), 0u) << ran.out;
    } else {
      EXPECT_EQ(ran.out, c.out);
    }
    EXPECT_EQ(ran.err, c.err);
  }
}

// A settings file named with --config: the station starts with axis A's start values,
// shown in terminal mode's box.
TEST(CommandLine, TheStationStartsWithTheSettingsStartValues) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "machine.toml")
      << "[axis.a]\nbase_speed = 777\nsteps_to_index = 4321\n";
  TmuxSession tmux("settings",
                   "env XDG_CONFIG_HOME=" + dir.path().string() + " " + TQR_SIM_BINARY +
                       " --config machine.toml",
                   dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F1");
  ASSERT_TRUE(tmux.WaitFor("4321")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("777"), std::string::npos) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

// The listing --list writes is, byte for byte, what F4 of the option menu gives a
// stand-in spooler for the same program.
TEST(CommandLine, ListIsWhatF4SendsTheSpooler) {
  testing::TempDir dir;
  testing::TempDir bin;
  fs::copy_file(kGolden + "DEMO.TQ7", dir.path() / "DEMO.TQ7");
  const fs::path received = bin.path() / "received";
  {
    std::ofstream lp(bin.path() / "lp");
    lp << "#!/bin/sh\ncat > '" << received.string() << ".part' && mv '" << received.string()
       << ".part' '" << received.string() << "'\n";
  }
  fs::permissions(bin.path() / "lp", fs::perms::owner_all);
  TmuxSession tmux("list",
                   "env PATH=" + bin.path().string() + ":/usr/bin:/bin " + TQR_SIM_BINARY + " DEMO",
                   dir.path());
  ASSERT_TRUE(tmux.WaitFor("│ 10 XXXX")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F4");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(received); })) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);

  const Ran list = RunProgram({TQR_SIM_BINARY, "--list", "DEMO"}, dir.path());
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, testing::FileText(received));
  EXPECT_NE(list.out.find("XXXX"), std::string::npos) << list.out;
}

// Named on the command line (in another case than on disk), a program file is loaded
// as F5 loads it: line 1 current, and nothing changed, so quitting keeps no copy.
TEST(CommandLine, AFileNamedAtStartIsLoaded) {
  testing::TempDir dir;
  fs::copy_file(kGolden + "DEMO.TQ7", dir.path() / "DEMO.TQ7");
  TmuxSession tmux("start-file", std::string(TQR_SIM_BINARY) + " demo.tq7", dir.path());
  ASSERT_TRUE(tmux.WaitFor("│ 10 XXXX")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("│ 1  ACCL 10"), std::string::npos) << screen;
  EXPECT_NE(screen.find("LINE:  1 "), std::string::npos) << screen;
  QuitWithF10(tmux);
  EXPECT_FALSE(fs::exists(dir.path() / "RECOVER.TQ7"));
}

// The real-card program on a plain file as its port device: a card that does not
// answer. It asks for another address; 0 goes on without a card to the main screen.
TEST(CommandLine, TheCardProgramOnAPlainFileAsItsPortDevice) {
  testing::TempDir dir;
  const fs::path ports = dir.path() / "ports";
  std::ofstream(ports).close();
  TmuxSession tmux("port-device", std::string(TQR_CARD_BINARY) + " --port-device " + ports.string(),
                   dir.path());
  ASSERT_TRUE(tmux.WaitFor("THE SOFTWARE IS NOT DETECTING A TQR7400 SERIES INDEXER"))
      << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Please Enter a new HEX Address (0 to CONTINUE):")) << tmux.Screen();
  tmux.Type("0");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("BRENTLOWE MACHINES - TQR7400 SOFTWARE VERSION 2.0")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
  EXPECT_GT(fs::file_size(ports), 0u) << "the station wrote to its ports";
}

// --check --target: only the findings that concern a run from the PC or the card; the
// exit status counts those alone.
TEST(CommandLine, CheckForATarget) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "CARDLIKE.TQ7",
                   {{"NUM", "500"}, {"GO"}, {"OUT", "000101"}, {"WAIT", "2"}, {"GO"}, {"QUIT"}});
  WriteProgramFile(dir.path(), "PCLIKE.TQ7",
                   {{"UNTL", "XXXXX1", "1"},
                    {"OUT", "100000"},
                    {"NUM", "400"},
                    {"GO"},
                    {"FNSH"},
                    {"OUT", "000000"},
                    {"GOTO", "1"}});
  WriteProgramFile(dir.path(), "MOVES.TQ7",
                   {{"NUM", "400"}, {"GO"}, {"FNSH"}, {"DIR-"}, {"LOOP", "2", "3"}, {"HOME", "0"}});
  WriteProgramFile(dir.path(), "ONE.TQ7", {{"NUM", "4000"}, {"GO"}, {"NUM", "500"}, {"GO"}});
  std::ofstream(dir.path() / "limits.toml") << "[axis.a]\nmax_position = 500\n";
  const std::string sim = TQR_SIM_BINARY;
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string out;
    std::string err = "";
  };
  const std::string card_out =
      "CARD: LINE 3: OUT 000101 IS NOT CARRIED BY A DOWNLOAD\n"
      "CARD: LINE 4: WAIT 2 IS NOT CARRIED BY A DOWNLOAD\n";
  const Case cases[] = {
      {{sim, "--check", "--target", "card", "CARDLIKE"}, 1, card_out},
      {{sim, "--check", "CARDLIKE", "--target=pc"}, 0, "NO PROBLEMS FOUND\n"},
      {{sim, "--target", "pc", "--check", "PCLIKE"}, 0, "NO PROBLEMS FOUND\n"},
      {{sim, "--check", "PCLIKE", "--target", "card"},
       1,
       "CARD: LINE 1: UNTL XXXXX1 IS NOT CARRIED BY A DOWNLOAD\n"
       "CARD: LINE 2: OUT 100000 IS NOT CARRIED BY A DOWNLOAD\n"
       "CARD: LINE 6: OUT 000000 IS NOT CARRIED BY A DOWNLOAD\n"},
      {{sim, "--check", "MOVES", "--target", "card"}, 0, "NO PROBLEMS FOUND\n"},
      {{sim, "--check", "MOVES", "--target", "pc"}, 0, "NO PROBLEMS FOUND\n"},
      // Exactly one finding still exits 1.
      {{sim, "--check", "ONE"}, 1, "PC: LINE 3: AXIS A STILL MOVING (FNSH BEFORE IT?)\n"},
      {{sim, "--check", "ONE", "--target", "card"}, 0, "NO PROBLEMS FOUND\n"},
      // The machine's travel limits: every move past one concerns both targets.
      {{sim, "--config", "limits.toml", "--check", "ONE", "--target", "card"},
       1,
       "BOTH: LINE 2: AXIS A: 4000 PAST LIMIT 500\n"},
      {{sim, "--check", "ONE", "--config", "gone.toml"},
       2,
       "",
       "tqr7400-sim: cannot read the settings file gone.toml: No such file or directory\n"},
      {{sim, "--check", "ONE", "--target", "host"},
       2,
       "",
       "tqr7400-sim: unknown target 'host' (pc or card); see 'tqr7400-sim --help'\n"},
      {{sim, "--target", "pc", "--list", "ONE"},
       2,
       "",
       "tqr7400-sim: option '--target' goes with --check; see 'tqr7400-sim --help'\n"},
      {{sim, "--check", "GONE", "--target", "pc"},
       2,
       "",
       "tqr7400-sim: cannot read GONE.TQ7: no such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (size_t i = 1; i < c.argv.size(); ++i) shown += " " + c.argv[i];
    SCOPED_TRACE(shown);
    const Ran ran = RunProgram(c.argv, dir.path());
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.out, c.out);
    EXPECT_EQ(ran.err, c.err);
  }
}

}  // namespace
}  // namespace tqr::e2e
