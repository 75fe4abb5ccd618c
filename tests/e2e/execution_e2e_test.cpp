// Sending a program to the simulated card, starting it there and clearing it, in tmux.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/tmux_session.h"
#include "support/test_station.h"

namespace tqr::e2e {
namespace {

// Polls without sleeping: "PROGRAM SENT" stands for a tenth of a second only.
bool SeenBriefly(const TmuxSession& tmux, const std::string& text, double seconds = 10) {
  // The deadline is built from a double, so fractions of a second work; ten seconds by default.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The loop spins on Screen() until the deadline, so a message shown for a tenth of a second is
  // not missed between polls; false comes back only once time runs out.
  while (std::chrono::steady_clock::now() < end) {
    if (tmux.Screen().find(text) != std::string::npos) return true;
  }
  return false;
}

// One line through add mode's dialog for `key`, with `answer` when it asks a value.
void AddLine(const TmuxSession& tmux, const std::string& key, const std::string& answer = "") {
  tmux.Type(key);
  // An empty answer stands for a key whose dialog asks no value, such as GO, so only the comment
  // prompt is waited for.
  if (!answer.empty()) {
    ASSERT_TRUE(tmux.WaitFor("? ")) << tmux.Screen();
    tmux.Type(answer);
    tmux.Send("Enter");
  }
  ASSERT_TRUE(tmux.WaitFor("COMMENTS?")) << tmux.Screen();
  tmux.Send("Enter");
  // Waiting for the prompt to go keeps the next key from landing in this line's dialog.
  ASSERT_TRUE(tmux.WaitGone("COMMENTS?")) << tmux.Screen();
}

TEST(ExecutionInTmux, SendRunAndClearAProgram) {
  testing::TempDir dir;
  TmuxSession tmux("execution", TQR_SIM_BINARY, dir.path());
  ASSERT_TRUE(tmux.WaitFor("F1 - INSERT")) << tmux.Screen();

  tmux.Send("F2");
  ASSERT_TRUE(tmux.WaitFor("ADD MODE")) << tmux.Screen();
  AddLine(tmux, "A", "10");
  AddLine(tmux, "G");
  AddLine(tmux, "G");
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("│ 3  GO")) << tmux.Screen();

  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("F5-PROG SEND")) << tmux.Screen();
  tmux.Send("F5");
  ASSERT_TRUE(tmux.WaitFor("SEND PROGRAM TO AXIS A OR AXIS B:? ")) << tmux.Screen();
  tmux.Type("a");
  tmux.Send("Enter");
  // EXPECT rather than ASSERT, because the message is brief; the test goes on to the menu even if
  // the poll missed it.
  EXPECT_TRUE(SeenBriefly(tmux, "PROGRAM SENT")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("F5-PROG SEND")) << tmux.Screen();

  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("EXECUTE PROGRAM TO AXIS A OR AXIS B:? ")) << tmux.Screen();
  tmux.Type("a");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("F7-PROG RUN")) << tmux.Screen();
  // Checked as soon as the menu label returns: no "PROGRAM EXECUTED" message may be on screen.
  EXPECT_EQ(tmux.Screen().find("PROGRAM EXECUTED"), std::string::npos) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();

  tmux.Send("F3");
  ASSERT_TRUE(tmux.WaitFor("ARE YOU SURE Y/(N) ? ")) << tmux.Screen();
  tmux.Type("y");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone("ARE YOU SURE")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitGone("│ 1  ACCL")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("│ 2  GO"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("│ 3  GO"), std::string::npos) << screen;
  EXPECT_NE(screen.find("LINE:  1 "), std::string::npos) << screen;

  tmux.Send("F9");
  // F9 from the option menu ends the station, and WaitDead sees the process exit.
  EXPECT_TRUE(tmux.WaitDead());
}

}  // namespace
}  // namespace tqr::e2e
