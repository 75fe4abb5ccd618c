// Travel limits from a settings file in the real station: a run that would pass one
// ends on that line, and terminal mode refuses P, G and jogs past it or from an
// unknown position, on the terminal types whose keys differ.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

// Says `refusal` in the prompt box, then takes the key that clears it.
void Refused(const TmuxSession& tmux, const std::string& refusal) {
  ASSERT_TRUE(tmux.WaitFor(refusal)) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
  tmux.Type(" ");
  ASSERT_TRUE(tmux.WaitGone("PRESS ANY KEY TO CONTINUE")) << tmux.Screen();
}

TEST(TravelLimitsE2e, ARunAndTerminalMovesStopAtTheLimits) {
  for (const char* term : {"xterm", "linux"}) {
    SCOPED_TRACE(term);
    const bool wide = std::string(term) == "xterm";
    testing::TempDir dir;
    std::ofstream(dir.path() / "machine.toml") << "[axis.a]\nmin_position = -100\n"
                                                  "max_position = 500\n";
    WriteProgramFile(dir.path(), "PAST.TQ7", {{"NUM", "400"}, {"GO"}, {"FNSH"}, {"GO"}, {"FNSH"}});
    TmuxSession tmux("limits", std::string(TQR_SIM_BINARY) + " --config machine.toml PAST.TQ7",
                     dir.path(),
                     PaneOptions{.width = wide ? 120 : 80, .height = 25, .term = term, .env = {}});
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    // Beside the station, the card panel shows axis A's limits under its position.
    if (wide) {
      EXPECT_TRUE(tmux.WaitFor("│ MIN POS        -100           │")) << tmux.Screen();
      EXPECT_TRUE(tmux.WaitFor("│ MAX POS         500           │")) << tmux.Screen();
    }
    ASSERT_TRUE(tmux.WaitFor("│ 5  FNSH")) << tmux.Screen();

    // The second GO would take axis A to 800: the run ends there, the axis at 400.
    tmux.Send("F7");
    ASSERT_TRUE(tmux.WaitFor("LINE 4: AXIS A: 800 PAST LIMIT 500")) << tmux.Screen();
    tmux.Type(" ");
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();

    ASSERT_NO_FATAL_FAILURE(EnterTerminalMode(tmux, term));
    ASSERT_TRUE(tmux.WaitFor("POS:         400")) << tmux.Screen();

    tmux.Type("P");
    ASSERT_TRUE(tmux.WaitFor("ENTER THE POSITION:")) << tmux.Screen();
    tmux.Type("501");
    tmux.Send("Enter");
    ASSERT_NO_FATAL_FAILURE(Refused(tmux, "AXIS A: 501 PAST LIMIT 500"));

    tmux.Type("G");
    ASSERT_NO_FATAL_FAILURE(Refused(tmux, "AXIS A: 800 PAST LIMIT 500"));

    // Jogs of 100 from 400: the first reaches the limit, the second is refused.
    tmux.Send("PageUp");
    ASSERT_TRUE(tmux.WaitFor("JOG STEP 100")) << tmux.Screen();
    tmux.Send("Right");
    ASSERT_TRUE(tmux.WaitFor("JOG STEP 100   A +100")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("POS:         500")) << tmux.Screen();
    tmux.Send("Right");
    ASSERT_TRUE(tmux.WaitFor("AXIS A: 600 PAST LIMIT 500")) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitFor("POS:         500")) << tmux.Screen();

    // Homing loses the position: nothing moves the axis until Z.
    tmux.Type("H");
    ASSERT_TRUE(tmux.WaitFor("ENTER HOMING TYPE")) << tmux.Screen();
    tmux.Type("0");
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitFor("POS:           ?")) << tmux.Screen();
    tmux.Send("Left");
    ASSERT_TRUE(tmux.WaitFor("ZERO THE AXIS FIRST (Z)")) << tmux.Screen();
    tmux.Type("Z");
    ASSERT_TRUE(tmux.WaitFor("POS:           0")) << tmux.Screen();
    // The homing move may still run: the jog is refused as busy until it ends.
    bool jogged = false;
    for (int tries = 0; tries < 20 && !jogged; ++tries) {
      tmux.Send("Left");
      jogged = tmux.WaitFor("JOG STEP 100   A -100", 0.5);
    }
    ASSERT_TRUE(jogged) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("POS:        -100")) << tmux.Screen();

    tmux.Send("Escape");
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    QuitWithF10(tmux);
  }
}

}  // namespace
}  // namespace tqr::e2e
