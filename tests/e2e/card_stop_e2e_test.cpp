// Shift-F8 stops the simulated card in the real station: a program started on the
// card, and a run from the PC waiting for a long move, on more than one terminal type.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

// The card panel's rows, past the station's 80 columns.
std::string CardRow(const TmuxSession& tmux, size_t row) {
  return CellsText(tmux.Cells(), row - 1, 80, 36);
}

// The card's last commands show "Q" to each axis, the later two of the four.
void ExpectQuitToBothAxes(const TmuxSession& tmux) {
  EXPECT_EQ(CardRow(tmux, 22), " │ A  Q                          │  ") << tmux.Screen();
  EXPECT_EQ(CardRow(tmux, 23), " │ B  Q                          │  ") << tmux.Screen();
}

// Answers one question of the option menu's dialogs.
void Answer(const TmuxSession& tmux, const std::string& question, const std::string& answer) {
  ASSERT_TRUE(tmux.WaitFor(question + "? ")) << tmux.Screen();
  tmux.Type(answer);
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone(question)) << tmux.Screen();
}

TEST(CardStopE2e, StopsAProgramSentToTheCardAndStartedThere) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "CARD.TQ7", {{"NUM", "400"}, {"GO"}, {"GOTO", "1"}});
  TmuxSession tmux("card-stop-program", TQR_SIM_BINARY, dir.path(),
                   PaneOptions{.width = 120, .height = 25, .term = "tmux-256color", .env = {}});
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "CARD", "│ 3  GOTO"));
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F5");
  ASSERT_NO_FATAL_FAILURE(Answer(tmux, "SEND PROGRAM TO AXIS A OR AXIS B:", "A"));
  ASSERT_TRUE(tmux.WaitFor("│ A 7 BYTES HELD, NOT STARTED   │")) << tmux.Screen();
  tmux.Send("F7");
  ASSERT_NO_FATAL_FAILURE(Answer(tmux, "EXECUTE PROGRAM TO AXIS A OR AXIS B:", "AB"));
  ASSERT_TRUE(tmux.WaitFor("│ A RUNS AT ")) << tmux.Screen();

  tmux.Send("S-F8");
  ASSERT_TRUE(tmux.WaitFor("│ A STOPPED BY PC AT LINE ")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("CARD STOPPED")) << tmux.Screen();
  EXPECT_EQ(CardRow(tmux, 4), " │ STATE         READY     READY │  ");
  ExpectQuitToBothAxes(tmux);
  // The option menu is still in force: its next key works, and the label goes.
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("CARD STOPPED"), std::string::npos) << tmux.Screen();
  QuitWithF10(tmux);
}

// A run from the PC waits in an FNSH for a move of a minute on each axis; Shift-F8
// stops both axes where they are and ends the run within a second.
TEST(CardStopE2e, EndsARunWaitingForALongMoveWithinASecond) {
  const struct {
    const char* term;
    std::string f5;  // the terminal's F5, typed as is
  } terminals[] = {{"xterm", "\x1b[15~"}, {"linux", "\x1b[[E"}};
  for (const auto& terminal : terminals) {
    SCOPED_TRACE(std::string("TERM=") + terminal.term);
    testing::TempDir dir;
    WriteProgramFile(dir.path(), "LONG.TQ7",
                     {{"AXIS", "AB"}, {"NUM", "60000"}, {"GO"}, {"FNSH"}, {"OUT", "111111"}});
    TmuxSession tmux(std::string("card-stop-run-") + terminal.term, TQR_SIM_BINARY, dir.path(),
                     PaneOptions{.width = 120, .height = 25, .term = terminal.term, .env = {}});
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    tmux.Type(terminal.f5);
    ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM?")) << tmux.Screen();
    tmux.Type("LONG");
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitFor("│ 5  OUT")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();

    tmux.Send("F7");
    ASSERT_TRUE(tmux.WaitFor("│ FNSH   AXIS A"))
        << "the run panel says what it waits for: " << tmux.Screen();
    EXPECT_FALSE(tmux.WaitGone("RUNNING", 1.0)) << "the move goes on";

    const auto pressed = std::chrono::steady_clock::now();
    tmux.Send("S-F8");
    ASSERT_TRUE(tmux.WaitFor("CARD STOPPED", 5)) << tmux.Screen();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    EXPECT_LT(seconds, 1.0);
    const std::string screen = tmux.Screen();
    EXPECT_NE(screen.find("LINE:  1 "), std::string::npos) << "ended as F8 ends a run: " << screen;
    EXPECT_NE(screen.find("│ F1 - INSERT   │"), std::string::npos) << screen;
    // The card's panel is back, with both axes stopped part of the way.
    ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
    EXPECT_EQ(CardRow(tmux, 4), " │ STATE         READY     READY │  ");
    EXPECT_EQ(CardRow(tmux, 14), " │ 1·   2·   3·   4·   5·   6·   │  ") << "OUT never ran";
    ExpectQuitToBothAxes(tmux);
    const std::string position = CardRow(tmux, 3);
    EXPECT_EQ(position.find(" 60000 "), std::string::npos) << position;
    EXPECT_EQ(position.find("  0 "), std::string::npos) << position;
    tmux.Send("Up");
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    QuitWithF10(tmux);
  }
}

// On 80 columns, without a panel, the key stops the card and ends a run all the same.
TEST(CardStopE2e, WorksWithoutAPanel) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "LOOP.TQ7", {{"OUT", "111111"}, {"WAIT", "30"}, {"GOTO", "1"}});
  TmuxSession tmux("card-stop-80", TQR_SIM_BINARY, dir.path());
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "LOOP", "│ 3  GOTO"));
  tmux.Send("F7");
  ASSERT_TRUE(tmux.WaitFor("RUNNING")) << tmux.Screen();
  tmux.Send("S-F8");
  ASSERT_TRUE(tmux.WaitFor("CARD STOPPED", 1.0)) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux));
  tmux.Send("S-F8");
  EXPECT_TRUE(tmux.WaitFor("CARD STOPPED")) << "said under the terminal's prompt";
  tmux.Type("I");
  EXPECT_TRUE(tmux.WaitFor("PRESS ANY KEY TO CONTINUE")) << "the terminal goes on";
  tmux.Type("x");
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

}  // namespace
}  // namespace tqr::e2e
