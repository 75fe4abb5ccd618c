// The station in a real terminal: first screen, mode switch, quitting and the
// terminal given back afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>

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

// The process of the pane's tree whose name is `name`, or "" when there is none.
std::string DescendantNamed(const std::string& pid, const std::string& name) {
  std::istringstream children(Capture({"pgrep", "-P", pid}));
  for (std::string child; children >> child;) {
    if (Capture({"ps", "-o", "comm=", "-p", child}) == name + "\n") return child;
    const std::string found = DescendantNamed(child, name);
    if (!found.empty()) return found;
  }
  return "";
}

TEST_F(StationInTmux, TerminalIsGivenBackOnSigterm) {
  StartStation();
  const std::string pane = tmux_.Tmux({"display-message", "-p", "-t", "0", "#{pane_pid}"});
  const std::string station = DescendantNamed(pane.substr(0, pane.find('\n')), "tqr7400-sim");
  ASSERT_FALSE(station.empty());
  Capture({"kill", "-TERM", station});
  EXPECT_TRUE(tmux_.WaitGone("BRENTLOWE")) << tmux_.Screen();
  ExpectShellUsable();
}

TEST_F(StationInTmux, ASmallTerminalShowsANoteAndKeepsTheKeysForLater) {
  StartStation();
  tmux_.Tmux({"resize-window", "-t", "0", "-x", "60", "-y", "20"});
  EXPECT_TRUE(tmux_.WaitFor("this one is 60 x 20.")) << tmux_.Screen();
  tmux_.Send("F6");
  tmux_.Tmux({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
  EXPECT_TRUE(tmux_.WaitFor("│ F1-TERMINAL   │")) << tmux_.Screen();
  EXPECT_TRUE(tmux_.WaitFor("BRENTLOWE MACHINES")) << "the whole screen is shown again";
}

}  // namespace
}  // namespace tqr::e2e
