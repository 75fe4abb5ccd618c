// The printed listing through a real print spooler: the station in tmux prints with
// plain `lp` to a private CUPS scheduler whose queue writes each job to a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "station_steps.h"
#include "support/cups_scheduler.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

class PrintInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!cups_.Start(&why)) GTEST_SKIP() << why;
    tmux_.emplace("print", TQR_SIM_BINARY, dir_.path(), PaneOptions{.env = {cups_.Env()}});
    ASSERT_TRUE(tmux_->WaitFor("MAIN MODE")) << tmux_->Screen();
  }

  // Three lines in add mode: ACCL 10 with a comment, GO, QUIT; back in main mode.
  void WriteProgram() {
    TmuxSession& t = *tmux_;
    t.Send("F2");
    ASSERT_TRUE(t.WaitFor("ADD MODE")) << t.Screen();
    ASSERT_NO_FATAL_FAILURE(EnterAcclLine(t, "slow start"));
    ASSERT_TRUE(t.WaitFor("│ 1  ACCL")) << t.Screen();
    t.Type("G");
    ASSERT_TRUE(t.WaitFor("COMMENTS?")) << t.Screen();
    t.Send("Enter");
    ASSERT_TRUE(t.WaitFor("│ 2  GO")) << t.Screen();
    t.Type("Q");
    ASSERT_TRUE(t.WaitFor("│ QUIT ")) << t.Screen();
    t.Send("Enter");
    ASSERT_TRUE(t.WaitFor("│ 3  QUIT")) << t.Screen();
    t.Send("Escape");
    ASSERT_TRUE(t.WaitFor("MAIN MODE")) << t.Screen();
  }

  void Print() {
    tmux_->Send("F6");
    ASSERT_TRUE(tmux_->WaitFor("OPTION MENU")) << tmux_->Screen();
    tmux_->Send("F4");
  }

  void ExpectProgramShown() {
    const std::string screen = tmux_->Screen();
    EXPECT_NE(screen.find("│ 1  ACCL"), std::string::npos) << screen;
    EXPECT_NE(screen.find("│ 2  GO"), std::string::npos) << screen;
    EXPECT_NE(screen.find("│ 3  QUIT"), std::string::npos) << screen;
  }

  testing::CupsScheduler cups_;
  testing::TempDir dir_;
  std::optional<TmuxSession> tmux_;
};

TEST_F(PrintInTmux, AThreeLineProgramArrivesAtTheQueueByteForByte) {
  ASSERT_NO_FATAL_FAILURE(WriteProgram());
  ASSERT_NO_FATAL_FAILURE(Print());
  const std::optional<std::string> job = cups_.WaitForJob();
  ASSERT_TRUE(job) << "no job arrived: " << cups_.Log();
  EXPECT_EQ(*job,
            " 1    ACCL    10                          slow start\r\n"
            " 2    GO                                  \r\n"
            " 3    QUIT                                \r\n"
            "\f\r\n");
  ASSERT_TRUE(tmux_->WaitFor("MAIN MODE")) << tmux_->Screen();
  EXPECT_TRUE(tmux_->WaitFor("│ F1 - INSERT   │ F4 - SAVE     │ F7 - RUN      │"))
      << tmux_->Screen();
  ExpectProgramShown();
  EXPECT_EQ(tmux_->Screen().find("ERROR"), std::string::npos) << tmux_->Screen();
}

TEST_F(PrintInTmux, AFailingSpoolerShowsThePrinterFailureAndKeepsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(WriteProgram());
  // One station meets each failure in turn; a fresh scheduler for each.
  for (const testing::SpoolerFailure& failure : testing::SpoolerFailures()) {
    SCOPED_TRACE(failure.what);
    ASSERT_TRUE(failure.make(cups_)) << cups_.Log();
    ASSERT_NO_FATAL_FAILURE(Print());
    ASSERT_TRUE(tmux_->WaitFor("ERROR")) << tmux_->Screen();
    // Under it, what the spooler said.
    std::istringstream rows(tmux_->Screen());
    std::string first, second;
    std::getline(rows, first);
    std::getline(rows, second);
    EXPECT_EQ(first.rfind("ERROR", 0), 0u) << tmux_->Screen();
    EXPECT_EQ(second.rfind("lp: ", 0), 0u) << tmux_->Screen();
    tmux_->Send("Space");
    ASSERT_TRUE(tmux_->WaitFor("MAIN MODE")) << tmux_->Screen();
    ASSERT_TRUE(tmux_->WaitGone("ERROR")) << tmux_->Screen();
    ExpectProgramShown();
    EXPECT_FALSE(cups_.WaitForJob(0)) << "nothing may be printed";
    cups_.Stop();
    std::string why;
    ASSERT_TRUE(cups_.Start(&why)) << why;
  }
  QuitWithF10(*tmux_);
}

// A spooler that refuses the listing and says why: "ERROR" with its first line of
// complaint, then main mode once a key is pressed.
TEST(PrintWithAStandInSpooler, AFailureShowsTheSpoolersComplaint) {
  testing::TempDir dir;
  testing::TempDir bin;
  {
    std::ofstream lp(bin.path() / "lp");
    lp << "#!/bin/sh\ncat >/dev/null\necho 'lp: Error - no default destination available.' >&2\n"
          "echo 'second line' >&2\nexit 1\n";
  }
  std::filesystem::permissions(bin.path() / "lp", std::filesystem::perms::owner_all);
  TmuxSession tmux("print-complaint",
                   "env PATH=" + bin.path().string() + ":/usr/bin:/bin " + TQR_SIM_BINARY,
                   dir.path());
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F4");
  ASSERT_TRUE(tmux.WaitFor("ERROR\nlp: Error - no default destination available."))
      << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("second line"), std::string::npos) << tmux.Screen();
  tmux.Send("Space");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

}  // namespace
}  // namespace tqr::e2e
