// Nothing lost and nothing puzzling, in a real terminal: rescues that keep each other,
// a rescue from a folder nobody can write, a download that is no edit, F5 naming why a
// file cannot be loaded, and an answer that stays inside its dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

namespace fs = std::filesystem;

std::string AcclLine(const std::string& comment) {
  return "\"ACCL\",\"10\",\"\",\"" + comment + "\",\"\"\r\n";
}

// The station's last words (standard error once the terminal is given back), with
// wrapped lines joined, those scrolled into the history included.
std::string LastWords(const TmuxSession& tmux) {
  return tmux.Tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "0"});
}

// Starts the simulated station in `dir`, adds ACCL 10 with `comment` and quits with
// F10; returns what the station said as it ended, its exit status in `status`.
std::string EditAndQuit(const fs::path& dir, const std::string& comment, int* status,
                        const PaneOptions& pane = {}) {
  TmuxSession tmux("rescue-" + comment, TQR_SIM_BINARY, dir, pane);
  EXPECT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  AddAcclLine(tmux, comment);
  tmux.Send("F10");
  EXPECT_TRUE(tmux.WaitDead()) << tmux.Screen();
  *status = tmux.ExitStatus();
  return LastWords(tmux);
}

TEST(RescueInTmux, ASecondQuitKeepsTheFirstRescue) {
  testing::TempDir dir;
  int status = -1;
  const std::string first = EditAndQuit(dir.path(), "FIRST", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(first.find("kept in " + (dir.path() / "RECOVER.TQ7").string()), std::string::npos)
      << first;
  const std::string second = EditAndQuit(dir.path(), "SECOND", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(
      second.find("tqr7400-sim: the changed program was not saved; it is kept in " +
                  (dir.path() / "RECOVER.TQ7").string() + "; the earlier one is now RECOVER1.TQ7"),
      std::string::npos)
      << second;
  EXPECT_EQ(testing::FileText(dir.path() / "RECOVER.TQ7"), AcclLine("SECOND"));
  EXPECT_EQ(testing::FileText(dir.path() / "RECOVER1.TQ7"), AcclLine("FIRST"));
}

// /proc takes no file from anybody, root included.
TEST(RescueInTmux, AFolderNobodyCanWriteSendsTheRescueHome) {
  testing::TempDir home;
  int status = -1;
  const std::string said =
      EditAndQuit("/proc", "HOMEWARD", &status, {.env = {"HOME=" + home.path().string()}});
  EXPECT_EQ(status, 0);
  EXPECT_NE(said.find("it is kept in " + (home.path() / "RECOVER.TQ7").string() +
                      " (not writable: /proc/RECOVER.TQ7: "),
            std::string::npos)
      << said;
  EXPECT_EQ(testing::FileText(home.path() / "RECOVER.TQ7"), AcclLine("HOMEWARD"));

  const std::string lost = EditAndQuit("/proc", "LOST", &status, {.env = {"HOME=/proc"}});
  EXPECT_EQ(status, 1) << "nothing could be written anywhere";
  EXPECT_NE(lost.find("tqr7400-sim: the changed program could not be written (/proc/RECOVER.TQ7: "),
            std::string::npos)
      << lost;
  EXPECT_NE(lost.find("; it is lost"), std::string::npos) << lost;
}

// The offsets a download writes into the rows are no edit: quitting after two
// downloads keeps nothing.
TEST(RescueInTmux, ADownloadIsNoEdit) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "PROG.TQ7", {{"ACCL", "10"}, {"GO"}});
  TmuxSession tmux("rescue-download", std::string(TQR_SIM_BINARY) + " PROG", dir.path());
  ASSERT_TRUE(tmux.WaitFor("│ 2  GO")) << tmux.Screen();
  for (const char* axis : {"a", "A"}) {
    SCOPED_TRACE(axis);
    tmux.Send("F6");
    ASSERT_TRUE(tmux.WaitFor("F5-PROG SEND")) << tmux.Screen();
    tmux.Send("F5");
    ASSERT_TRUE(tmux.WaitFor("SEND PROGRAM TO AXIS A OR AXIS B:? ")) << tmux.Screen();
    tmux.Type(axis);
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitGone("SEND PROGRAM TO AXIS")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("F5-PROG SEND")) << tmux.Screen();
    tmux.Send("F6");
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  }
  QuitWithF10(tmux);
  EXPECT_EQ(LastWords(tmux).find("RECOVER"), std::string::npos) << LastWords(tmux);
  EXPECT_FALSE(fs::exists(dir.path() / "RECOVER.TQ7"));
}

TEST(RescueInTmux, F5NamesTheFileAndWhyItCannotBeLoaded) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "JUNK.TQ7", std::ios::binary) << std::string(
                                                                  "\x7f"
                                                                  "ELF\x02\x01\x01\0\0\0",
                                                                  10)
                                                           << std::string(200, '\0');
  TmuxSession tmux("rescue-junk", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  tmux.Send("F5");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM?")) << tmux.Screen();
  tmux.Type("JUNK");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("NO PROGRAM FILES FOUND")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("JUNK.TQ7: NOT A PROGRAM FILE (LINE 1)")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

// A 46-character answer where eleven fit: the typing stops at the dialog's frame, and
// the editor menu beside it stays as it was drawn.
TEST(RescueInTmux, ALongAnswerStaysInItsDialog) {
  struct Terminal {
    const char* term;
    const char* f5;  // its F5, typed as is (F6 is ESC [17~ on both)
  };
  for (const Terminal& t : {Terminal{"linux", "\x1b[[E"}, Terminal{"xterm", "\x1b[15~"}}) {
    SCOPED_TRACE(t.term);
    testing::TempDir dir;
    WriteProgramFile(dir.path(), "PROG.TQ7", {{"GO"}});
    TmuxSession tmux(std::string("rescue-answer-") + t.term, std::string(TQR_SIM_BINARY) + " PROG",
                     dir.path(), {.term = t.term});
    ASSERT_TRUE(tmux.WaitFor("│ 1  GO")) << tmux.Screen();
    tmux.Type("\x1b[17~");
    ASSERT_TRUE(tmux.WaitFor("F5-PROG SEND")) << tmux.Screen();
    tmux.Type(t.f5);
    ASSERT_TRUE(tmux.WaitFor("SEND PROGRAM TO AXIS A OR AXIS B:? ")) << tmux.Screen();
    const auto cells = tmux.Cells();
    const std::string beside = CellsText(cells, 19, 48, 80);
    tmux.Type(std::string(46, 'a'));
    ASSERT_TRUE(tmux.WaitFor("AXIS B:? " + std::string(11, 'a') + "│")) << tmux.Screen();
    EXPECT_FALSE(tmux.WaitFor("B:? " + std::string(12, 'a'), 1)) << tmux.Screen();
    EXPECT_EQ(CellsText(tmux.Cells(), 19, 48, 80), beside) << tmux.Screen();
    EXPECT_EQ(CellsText(tmux.Cells(), 20, 0, 80), CellsText(cells, 20, 0, 80)) << tmux.Screen();
  }
}

// 1,000 characters pasted into terminal mode's axis question fill its box up to the
// frame and no further: the frame and the status box beside it stay as drawn.
TEST(RescueInTmux, APastedAnswerStaysInThePromptBox) {
  testing::TempDir dir;
  TmuxSession tmux("rescue-paste", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux));
  tmux.Type("X");
  ASSERT_TRUE(tmux.WaitFor("ENTER THE ACTIVE AXES")) << tmux.Screen();
  const auto before = tmux.Cells();
  tmux.Type(std::string(1000, 'b'));
  // The answer starts after "? " in column 3 and ends before the frame in column 37.
  ASSERT_TRUE(tmux.WaitFor(" ? " + std::string(32, 'b') + "│")) << tmux.Screen();
  const auto after = tmux.Cells();
  EXPECT_EQ(CellsText(after, 19, 36, 44), CellsText(before, 19, 36, 44)) << tmux.Screen();
  EXPECT_EQ(CellsText(after, 20, 0, 80), CellsText(before, 20, 0, 80)) << tmux.Screen();
}

// A single step on a long WAIT counts it down where the mode label stands, and Escape
// or F8 ends the wait at once, as in a run.
TEST(RescueInTmux, SingleStepSaysWhatItWaitsFor) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "LONG.TQ7", {{"WAIT", "30"}, {"GO"}});
  TmuxSession tmux("rescue-step", std::string(TQR_SIM_BINARY) + " LONG", dir.path());
  ASSERT_TRUE(tmux.WaitFor("│ 1  WAIT")) << tmux.Screen();
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("F2-SINGLE STEP")) << tmux.Screen();
  for (const char* stop : {"Escape", "F8"}) {
    SCOPED_TRACE(stop);
    tmux.Send("F2");
    ASSERT_TRUE(tmux.WaitFor("STEP: WAIT 30 S LEFT")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("STEP: WAIT 28 S LEFT")) << tmux.Screen();
    tmux.Send(stop);
    ASSERT_TRUE(tmux.WaitGone("STEP: WAIT", 5)) << tmux.Screen();
    if (std::string(stop) == "Escape") {
      ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
      tmux.Send("F6");
      ASSERT_TRUE(tmux.WaitFor("F2-SINGLE STEP")) << tmux.Screen();
    }
  }
}

}  // namespace
}  // namespace tqr::e2e
