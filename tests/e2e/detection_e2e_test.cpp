// Finding the card at start, in a real terminal: the simulated station finds its card
// and shows the main screen; the station for the real card, run where the port
// device cannot be opened, says why in one line and ends before taking the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

namespace fs = std::filesystem;

// The user and group "nobody": no access to the port device.
constexpr const char* kNobody = "65534";

std::string Joined(const TmuxSession& tmux) {
  return tmux.Tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "0"});
}

// Ambient capabilities survive a program start without root; with none, a program
// started by a user other than root holds no privilege.
bool HasAmbientCapabilities() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("CapAmb:", 0) == 0)
      return line.find_first_not_of("0\t ", 7) != std::string::npos;
  return true;
}

TEST(DetectionInTmux, TheSimulatedStationFindsItsCardAndShowsTheMainScreen) {
  testing::TempDir dir;
  TmuxSession tmux("detect-sim", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("BRENTLOWE MACHINES - TQR7400 SOFTWARE VERSION 2.0"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("NOT DETECTING"), std::string::npos) << screen;
  tmux.Send("F10");
  ASSERT_TRUE(tmux.WaitDead()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

TEST(DetectionInTmux, TheCardStationWithoutThePortDeviceSaysWhyAndEnds) {
  ASSERT_TRUE(fs::exists("/usr/bin/setpriv") || geteuid() != 0)
      << "setpriv (util-linux) is needed to run the station as an unprivileged user";
  if (geteuid() != 0 && HasAmbientCapabilities())
    GTEST_SKIP() << "this user may hold the right to the ports";

  // A copy that the unprivileged user can reach and run.
  testing::TempDir dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const fs::path binary = dir.path() / "tqr7400";
  fs::copy_file(TQR_CARD_BINARY, binary);
  fs::permissions(binary, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);

  std::string command = binary.string();
  if (geteuid() == 0) {
    command = std::string("/usr/bin/setpriv --reuid=") + kNobody + " --regid=" + kNobody +
              " --clear-groups " + command;
  }
  TmuxSession tmux("detect-card", command, dir.path());
  ASSERT_TRUE(tmux.WaitDead()) << tmux.Screen();
  EXPECT_NE(tmux.ExitStatus(), 0);

  const std::string screen = Joined(tmux);
  std::istringstream lines(screen);
  std::string line;
  std::string said;
  int lines_said = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line.rfind("Pane is dead", 0) == 0) continue;
    said = line;
    ++lines_said;
  }
  EXPECT_EQ(lines_said, 1) << screen;
  // A machine without the device (a container, most virtual machines) is told so;
  // where it exists, the user lacks the right to it.
  if (fs::exists("/dev/port")) {
    EXPECT_EQ(said.rfind("tqr7400: cannot open the port device (/dev/port", 0), 0u) << screen;
    EXPECT_NE(said.find("run as root"), std::string::npos) << screen;
  } else {
    EXPECT_EQ(said.rfind("tqr7400: the port device /dev/port does not exist", 0), 0u) << screen;
    EXPECT_EQ(said.find("root"), std::string::npos) << screen;
  }
  EXPECT_NE(said.find("tqr7400-sim"), std::string::npos) << screen;
}

}  // namespace
}  // namespace tqr::e2e
