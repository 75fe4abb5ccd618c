// A station that ends (its terminal gone, SIGTERM, Ctrl-C, or quitting with F9 or F10)
// keeps a changed program in RECOVER.TQ7; an unchanged program leaves no such file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kAccl10 = "\"ACCL\",\"10\",\"\",\"\",\"\"\r\n";

// Whether a process has ended (gone, or a zombie nobody reaped yet).
bool Ended(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t close = text.rfind(')');
  return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

TEST(Recovery, TerminalGoneKeepsTheChangedProgram) {
  testing::TempDir dir;
  TmuxSession tmux("recover-hangup", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(AddAcclLine(tmux));
  const std::string station = tmux.PidOf("tqr7400-sim");
  ASSERT_FALSE(station.empty());

  tmux.KillServer();  // the window closed: the station's terminal hangs up
  EXPECT_TRUE(WaitUntil([&] { return testing::FileText(dir.path() / "RECOVER.TQ7") == kAccl10; }))
      << testing::FileText(dir.path() / "RECOVER.TQ7");
  EXPECT_TRUE(WaitUntil([&] { return Ended(station); })) << "the station outlived its terminal";
}

// The station started from a shell in the pane, so that what it leaves behind can be read.
// A signal that comes while the station waits on something other than the keyboard
// (here a spooler that never finishes) still keeps the changed program, long before
// the grace time after which the station would end without its last word.
TEST(Recovery, SigtermWhilePrintingKeepsTheChangedProgram) {
  testing::TempDir dir;
  testing::TempDir bin;
  const fs::path lp = bin.path() / "lp";
  {
    std::ofstream script(lp);
    script << "#!/bin/sh\nexec sleep 20\n";
  }
  fs::permissions(lp, fs::perms::owner_all);
  TmuxSession tmux("recover-printing",
                   "env PATH=" + bin.path().string() + ":/usr/bin:/bin " + TQR_SIM_BINARY,
                   dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(AddAcclLine(tmux));
  const std::string station = tmux.PidOf("tqr7400-sim");
  ASSERT_FALSE(station.empty());
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F4");
  std::string spooler;
  ASSERT_TRUE(WaitUntil([&] { return !(spooler = tmux.PidOf("sleep")).empty(); }))
      << "lp never started";

  Capture({"kill", "-TERM", station});
  EXPECT_TRUE(WaitUntil([&] { return testing::FileText(dir.path() / "RECOVER.TQ7") == kAccl10; }))
      << testing::FileText(dir.path() / "RECOVER.TQ7");
  EXPECT_TRUE(WaitUntil([&] { return Ended(station); }));
  Capture({"kill", "-KILL", spooler});
}

class EndedFromOutside : public ::testing::Test {
 protected:
  EndedFromOutside() : tmux_("recover", "env PS1='$ ' bash --norc --noprofile", dir_.path()) {}
  void StartStation() {
    ASSERT_TRUE(tmux_.WaitFor("$"));
    tmux_.Type(TQR_SIM_BINARY);
    tmux_.Send("Enter");
    ASSERT_TRUE(tmux_.WaitFor("MAIN MODE")) << tmux_.Screen();
  }
  // The pane's text with wrapped lines joined.
  std::string Joined() const { return tmux_.Tmux({"capture-pane", "-p", "-J", "-t", "0"}); }
  fs::path Recovery() const { return dir_.path() / "RECOVER.TQ7"; }

  testing::TempDir dir_;
  TmuxSession tmux_;
};

TEST_F(EndedFromOutside, KeepsAChangedProgramAndNamesTheFile) {
  struct Case {
    const char* how;
    bool edit;
    bool kept;  // RECOVER.TQ7 written and named
  };
  const Case kCases[] = {
      {"SIGTERM", true, true},   {"Ctrl-C", true, true},
      {"SIGTERM", false, false},  // nothing changed since start-up
      {"F10", true, true},       {"F9", true, true},
      {"F10", false, false},
  };
  StartStation();
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.how) + (c.edit ? ", program changed" : ", program unchanged"));
    if (c.edit) {
      ASSERT_NO_FATAL_FAILURE(AddAcclLine(tmux_));
    }
    const std::string station = tmux_.PidOf("tqr7400-sim");
    ASSERT_FALSE(station.empty());
    if (std::string(c.how) == "SIGTERM")
      Capture({"kill", "-TERM", station});
    else if (std::string(c.how) == "Ctrl-C")
      tmux_.Send("C-c");
    else
      tmux_.Send(c.how);  // F9 or F10: the station quits at once
    ASSERT_TRUE(tmux_.WaitGone("BRENTLOWE")) << tmux_.Screen();
    EXPECT_TRUE(WaitUntil([&] { return Ended(station); }));
    const std::string note =
        "tqr7400-sim: the changed program was not saved; it is kept in " + Recovery().string();
    if (c.kept) {
      EXPECT_TRUE(WaitUntil([&] { return Joined().find(note) != std::string::npos; })) << Joined();
      EXPECT_EQ(testing::FileText(Recovery()), kAccl10);
    } else {
      EXPECT_EQ(Joined().find("RECOVER.TQ7"), std::string::npos) << Joined();
      EXPECT_FALSE(fs::exists(Recovery()));
    }
    fs::remove(Recovery());
    tmux_.Tmux({"clear-history", "-t", "0"});
    tmux_.Type("clear");
    tmux_.Send("Enter");
    tmux_.Type("echo usable-$((20+22))");
    tmux_.Send("Enter");
    ASSERT_TRUE(tmux_.WaitFor("usable-42")) << tmux_.Screen();
    tmux_.Type(TQR_SIM_BINARY);
    tmux_.Send("Enter");
    ASSERT_TRUE(tmux_.WaitFor("MAIN MODE")) << tmux_.Screen();
  }
}

}  // namespace
}  // namespace tqr::e2e
