// Odd files in the working directory, in a real terminal: a save that cannot write
// says so, and a named pipe does not hold the load; the program in memory stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

TEST(OddFilesInTmux, AFailedSaveSaysWhyAndANamedPipeIsRefusedAtOnce) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "DIR.TQ7");
  ASSERT_EQ(::mkfifo((dir.path() / "PIPE.TQ7").c_str(), 0600), 0);
  WriteProgramFile(dir.path(), "PROG.TQ7", {{"GO"}});
  TmuxSession tmux("oddfiles", TQR_SIM_BINARY, dir.path());
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "PROG", "│ 1  GO"));

  tmux.Send("F4");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM TO SAVE?")) << tmux.Screen();
  tmux.Type("DIR");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("NOT SAVED: IS A DIRECTORY")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("│ 1  GO")) << tmux.Screen();

  tmux.Send("F5");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM?")) << tmux.Screen();
  tmux.Type("PIPE");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("NO PROGRAM FILES FOUND")) << tmux.Screen();
  tmux.Type("x");
  ASSERT_TRUE(tmux.WaitFor("│ 1  GO")) << "the program stays as it was\n" << tmux.Screen();

  QuitWithF10(tmux);
}

}  // namespace
}  // namespace tqr::e2e
