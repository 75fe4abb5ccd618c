// Jogging in the real station at 120 columns, the simulated card's panel following
// the axes, on the terminal types whose arrow and page keys differ.
#include <gtest/gtest.h>

#include <string>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

TEST(JogE2e, ArrowsJogTheAxesAndTheCardPanelFollows) {
  // The same steps run once for each terminal type, each with a fresh directory and session.
  for (const char* term : {"tmux-256color", "linux", "xterm"}) {
    SCOPED_TRACE(term);
    testing::TempDir dir;
    // The pane is 120 columns wide, and the steps below wait for the SIMULATED CARD panel in it.
    TmuxSession tmux("jog", TQR_SIM_BINARY, dir.path(),
                     PaneOptions{.width = 120, .height = 25, .term = term, .env = {}});
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("SIMULATED CARD")) << tmux.Screen();
    ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux, term));

    // Right moves axis A by the step of 10, so both the station's POSITION row and the card's POS
    // boxes read 10 for A and 0 for B.
    tmux.Send("Right");
    ASSERT_TRUE(tmux.WaitFor("JOG STEP 10   A +10")) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitFor("│ POSITION         10         0 │")) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitFor("│ POS:          10 │ POS:           0 │")) << tmux.Screen();

    // PageUp raises the step to 100 while the status still shows the last move, A +10; Down then
    // moves B by -100, leaving A at 10.
    tmux.Send("PageUp");
    ASSERT_TRUE(tmux.WaitFor("JOG STEP 100   A +10")) << tmux.Screen();
    tmux.Send("Down");
    ASSERT_TRUE(tmux.WaitFor("JOG STEP 100   B -100")) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitFor("│ POSITION         10      -100 │")) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitFor("│ POS:          10 │ POS:        -100 │")) << tmux.Screen();

    // Escape leaves terminal mode for main mode before quitting.
    tmux.Send("Escape");
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    QuitWithF10(tmux);
  }
}

}  // namespace
}  // namespace tqr::e2e
