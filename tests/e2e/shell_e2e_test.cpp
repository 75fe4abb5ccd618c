// The station in a real terminal: first screen, mode switch, quitting and the
// terminal given back afterwards.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

class StationInTmux : public ::testing::Test {
 protected:
  StationInTmux() : tmux_("shell", "env PS1='$ ' bash --norc --noprofile", dir_.path()) {}
  void StartStation() {
    ASSERT_TRUE(tmux_.WaitFor("$"));
    tmux_.Type(TQR_SIM_BINARY);
    tmux_.Send("Enter");
    ASSERT_TRUE(tmux_.WaitFor("BRENTLOWE MACHINES - TQR7400 SOFTWARE VERSION 2.0"))
        << tmux_.Screen();
    ASSERT_TRUE(tmux_.WaitFor("MAIN MODE")) << tmux_.Screen();
  }
  // The shell takes commands again and echoes what it is given.
  void ExpectShellUsable() {
    tmux_.Type("echo usable-$((20+22))");
    tmux_.Send("Enter");
    EXPECT_TRUE(tmux_.WaitFor("usable-42")) << tmux_.Screen();
  }
  testing::TempDir dir_;
  TmuxSession tmux_;
};

TEST_F(StationInTmux, ShowsTheFrameSwitchesModesAndQuitsWithF10) {
  StartStation();
  const std::string screen = tmux_.Screen();
  EXPECT_NE(screen.find("┌────────────────────────────────────────────────┐"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("│ F1 - INSERT   │ F4 - SAVE     │ F7 - RUN      │"), std::string::npos);
  EXPECT_NE(screen.find("│ ± CW/CCW MOTION     │"), std::string::npos);
  EXPECT_NE(screen.find("└───────────────┴───────────────┴───────────────┘"), std::string::npos);

  tmux_.Send("F6");
  EXPECT_TRUE(tmux_.WaitFor("│ F1-TERMINAL   │ F4-PRINT      │ F7-PROG RUN   │")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitFor("OPTION MENU"));
  tmux_.Send("F6");
  EXPECT_TRUE(tmux_.WaitFor("│ F1 - INSERT   │")) << tmux_.Screen();

  tmux_.Send("F10");
  EXPECT_TRUE(tmux_.WaitGone("BRENTLOWE")) << tmux_.Screen();
  ExpectShellUsable();
}

TEST_F(StationInTmux, TerminalIsGivenBackOnSigterm) {
  StartStation();
  const std::string station = tmux_.PidOf("tqr7400-sim");
  ASSERT_FALSE(station.empty());
  Capture({"kill", "-TERM", station});
  EXPECT_TRUE(tmux_.WaitGone("BRENTLOWE")) << tmux_.Screen();
  ExpectShellUsable();
}

// Keys typed blind at the note (the usual 80 x 24 of a new window) do nothing once
// the terminal is large enough: main mode is as it was, and takes keys again.
TEST_F(StationInTmux, ASmallTerminalShowsANoteAndDropsTheKeysTypedAtIt) {
  StartStation();
  tmux_.Tmux({"resize-window", "-t", "0", "-x", "80", "-y", "24"});
  EXPECT_TRUE(tmux_.WaitFor("this one is 80 x 24.")) << tmux_.Screen();
  tmux_.Send("F2");
  tmux_.Type("G");
  tmux_.Send("Enter");
  tmux_.Tmux({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
  EXPECT_TRUE(tmux_.WaitFor("BRENTLOWE MACHINES")) << "the whole screen is shown again";
  EXPECT_TRUE(tmux_.WaitFor("MAIN MODE")) << tmux_.Screen();
  // In add mode F6 would do nothing; in main mode it opens the option menu.
  tmux_.Send("F6");
  EXPECT_TRUE(tmux_.WaitFor("│ F1-TERMINAL   │")) << tmux_.Screen();
  const std::string screen = tmux_.Screen();
  EXPECT_EQ(screen.find("ADD MODE"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("│ 1  GO"), std::string::npos) << screen;
}

// F10 at the note quits at once, as it does in main mode: a changed program is kept
// and named, the status is 0 and the shell has its terminal back.
TEST_F(StationInTmux, F10AtTheSmallTerminalNoteQuitsKeepingAChangedProgram) {
  StartStation();
  ASSERT_NO_FATAL_FAILURE(AddAcclLine(tmux_));
  tmux_.Tmux({"resize-window", "-t", "0", "-x", "60", "-y", "20"});
  ASSERT_TRUE(tmux_.WaitFor("this one is 60 x 20.")) << tmux_.Screen();
  tmux_.Send("F10");
  ASSERT_TRUE(tmux_.WaitGone("Please enlarge it.")) << tmux_.Screen();
  EXPECT_TRUE(WaitUntil([&] { return tmux_.PidOf("tqr7400-sim").empty(); }));
  EXPECT_EQ(testing::FileText(dir_.path() / "RECOVER.TQ7"), "\"ACCL\",\"10\",\"\",\"\",\"\"\r\n");
  tmux_.Type("echo status-$?");
  tmux_.Send("Enter");
  EXPECT_TRUE(tmux_.WaitFor("status-0")) << tmux_.Screen();
  const std::string joined = tmux_.Tmux({"capture-pane", "-p", "-J", "-t", "0"});
  EXPECT_NE(joined.find("tqr7400-sim: the changed program was not saved; it is kept in " +
                        (dir_.path() / "RECOVER.TQ7").string()),
            std::string::npos)
      << joined;
}

// The Linux console has no alternate screen: what the station showed stays unless it
// is cleared. After F10 (the console's own sequence) nothing of the card panel beside
// the station may remain.
TEST(StationOnTheLinuxConsole, F10LeavesNothingOfTheCardPanel) {
  testing::TempDir dir;
  TmuxSession tmux("linux-quit", "env PS1='$ ' bash --norc --noprofile", dir.path(),
                   PaneOptions{.width = 120, .height = 25, .term = "linux", .env = {}});
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Type(TQR_SIM_BINARY);
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("S-F1")) << "the panel shows: " << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  tmux.Type("\x1b[21~");
  ASSERT_TRUE(tmux.WaitGone("MAIN MODE")) << tmux.Screen();
  ASSERT_TRUE(WaitUntil([&] { return tmux.PidOf("tqr7400-sim").empty(); }));
  std::istringstream rows(tmux.Screen());
  int row = 0;
  for (std::string line; std::getline(rows, line); ++row) {
    if (line.rfind("$", 0) == 0) continue;  // the shell's prompt
    EXPECT_EQ(line.find_first_not_of(' '), std::string::npos) << "row " << row + 1 << ": " << line;
  }
}

// A terminal that disappears without a hangup signal (it was never the station's
// controlling terminal) must still end the station instead of leaving it spinning,
// and a changed program must still be kept.
TEST(StationWithoutTerminal, EndsWhenItsTerminalGoesAwayKeepingTheProgram) {
  testing::TempDir dir;
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();  // a new session that has no controlling terminal
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    close(master);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(TQR_SIM_BINARY, TQR_SIM_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // Reads what the station writes until `text` appears behind what was read before.
  auto read_until = [&](const std::string& text) {
    const size_t from = seen.size();
    while (seen.find(text, from) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<size_t>(n));
    }
    return seen.find(text, from) != std::string::npos;
  };
  auto type = [&](const std::string& keys) {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  };
  ASSERT_TRUE(read_until("MAIN MODE"));
  type("\x1bOQ");  // F2: add mode
  ASSERT_TRUE(read_until("ADD MODE"));
  type("A");
  ASSERT_TRUE(read_until("ACCELERATION"));
  type("10\r");
  ASSERT_TRUE(read_until("COMMENTS"));
  type("\r");
  ASSERT_TRUE(read_until("F1 - INSERT"));
  close(master);
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline + std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_EQ(done, child) << "the station kept running without its terminal";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "ended as by a hangup";
  EXPECT_EQ(testing::FileText(dir.path() / "RECOVER.TQ7"), "\"ACCL\",\"10\",\"\",\"\",\"\"\r\n");
}

}  // namespace
}  // namespace tqr::e2e
