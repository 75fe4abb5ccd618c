// The stop key for the card (Shift-F8): "Q" to each fitted axis wherever the station
// reads keys; a run from the PC ends as its stop keys end it; the loops say so.
#include "station/card_stop.h"

#include <gtest/gtest.h>

#include <string>

#include "board/detection.h"
#include "board/motion.h"
#include "console/keys.h"
#include "editor/editing.h"
#include "execution/host_run.h"
#include "execution/host_run_support.h"
#include "shell/main_loops.h"
#include "terminal/terminal.h"

namespace tqr {
namespace {

using testing::HostStation;

const std::string kStopCard = key::ShiftF(8);

// A station whose card search found both axes, with the stop key taken.
struct StopStation : HostStation {
  StopStation() {
    st.DetectionCode = kBothAxes;
    TakeCardStopKey(st);
  }
  // The stop key is typed `after` seconds from now, while the station sleeps on the
  // keyboard; a sleep moves the clock on as a real one would, and ends at the key. The
  // key waits for the next key read, or, as the terminal front end does it, the sleep
  // takes it at once (`in_sleep`).
  void StopCardWhileAsleep(double after, bool in_sleep) {
    const double at = clock.Peek() + after;
    console.on_idle_for = [this, at, in_sleep](double seconds) {
      const double until_key = at - clock.Peek();
      if (typed || seconds < until_key) return clock.Advance(seconds);
      clock.Advance(std::max(until_key, 0.0));
      typed = true;
      if (in_sleep) {
        StopCard(st);
      } else {
        console.Key(kStopCard);
      }
    };
  }
  std::string Label() const { return console.RowText(17).substr(0, 19); }
  bool typed = false;
};

TEST(CardStop, EachFittedAxisGetsQ) {
  const struct {
    float detection_code;
    const char* traffic;
  } cases[] = {
      {kBothAxes, "A:Q B:Q"},
      {kAxisAOnly, "A:Q"},
      {kAxisBOnly, "B:Q"},
      {kNoAxis, "A:Q B:Q"},  // the search found nothing: both, to be safe
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detection_code);
    StopStation h;
    h.st.DetectionCode = c.detection_code;
    h.console.Key(kStopCard);
    EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
    EXPECT_EQ(h.Traffic(), c.traffic);
    EXPECT_EQ(h.Label(), "CARD STOPPED       ");
    EXPECT_FALSE(h.st.CardStopped) << "said once";
  }
}

TEST(CardStop, TheMessageStaysUntilTheNextKeyInEitherLoop) {
  StopStation h;
  h.console.Key(kStopCard);
  EXPECT_TRUE(testing::RunUntilIdle([&] { OptionMenuLoop(h.st); }));
  EXPECT_EQ(h.Label(), "CARD STOPPED       ");
  h.console.Key("x");
  EXPECT_TRUE(testing::RunUntilIdle([&] { OptionMenuLoop(h.st); }));
  EXPECT_EQ(h.Label(), "OPTION MENU        ");
  EXPECT_EQ(h.Traffic(), "A:Q B:Q");
}

TEST(CardStop, EndsAHostRunInAWaitAsAStopKeyDoes) {
  StopStation h;
  h.Program({{"OUT", "111111"}, {"WAIT", "30"}, {"GOTO", "1"}});
  h.st.CurrentLine = 2;
  h.SleepOnTheClock();
  h.StopCardWhileAsleep(2.0, false);
  h.console.Key(key::F(7));
  EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
  EXPECT_EQ(h.Traffic(), "out:3f A:Q B:Q");
  EXPECT_LT(h.clock.Peek() - 1000.0, 3.0) << "the WAIT ended with the key";
  EXPECT_EQ(h.st.CurrentLine, 1);
  EXPECT_EQ(h.st.Run.Phase, RunPhase::kStopped);
  EXPECT_EQ(h.Label(), "CARD STOPPED       ");
  EXPECT_EQ(h.console.RowText(20).substr(1, 15), " F1 - INSERT   ") << "redrawn";
}

// The key may reach the station while it polls the card (a key read) or while it
// sleeps between polls; either way the moves end where they got to and so does the run.
TEST(CardStop, EndsAHostRunInTheFinishOfALongMoveWhereTheMoveGotTo) {
  for (const bool in_sleep : {false, true}) {
    SCOPED_TRACE(in_sleep ? "taken while the station sleeps" : "taken by a key read");
    StopStation h;
    h.Enable(true, true);
    h.Program({{"NUM", "60000"}, {"GO"}, {"FNSH"}, {"OUT", "111111"}});
    h.StopCardWhileAsleep(1.0, in_sleep);
    h.console.Key(key::F(7));
    EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
    EXPECT_EQ(h.Traffic(), "A:N A:96 A:234 B:N B:96 B:234 A:G B:G A:Q B:Q");
    EXPECT_LT(h.clock.Peek() - 1000.0, 2.0);
    for (int axis : {1, 2}) {
      SCOPED_TRACE(axis);
      EXPECT_FALSE(h.card.Moving(axis));
      EXPECT_GT(h.card.Axis(axis).position, 0);
      EXPECT_LT(h.card.Axis(axis).position, 60000);
    }
    EXPECT_EQ(h.card.Outputs(), 0) << "the line after the FNSH never ran";
    EXPECT_EQ(h.st.CurrentLine, 1);
    EXPECT_EQ(h.st.Run.Phase, RunPhase::kStopped);
    EXPECT_EQ(h.Label(), "CARD STOPPED       ");
  }
}

TEST(CardStop, InTheMiddleOfAnAnswerLeavesTheAnswerAsTyped) {
  StopStation h;
  h.console.Key(key::F(2));  // add mode: a WAIT line
  h.console.Type("W1");
  h.console.Key(kStopCard);
  h.console.Type("5");
  h.console.Keys({key::kEnter, key::kEnter, key::kEscape});  // no comment; out of add mode
  EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
  EXPECT_EQ(h.Traffic(), "A:Q B:Q");
  EXPECT_EQ(h.st.ProgramTable[1].Mnemonic, "WAIT");
  EXPECT_EQ(h.st.ProgramTable[1].Param1, "15");
  EXPECT_EQ(h.Label(), "CARD STOPPED       ") << "said by the loop that reads keys next";
}

TEST(CardStop, TerminalModeSaysSoUnderThePrompt) {
  StopStation h;
  h.console.Key(kStopCard);
  EXPECT_TRUE(testing::RunUntilIdle([&] { RunTerminal(h.st); }));
  EXPECT_EQ(h.Traffic(), "A:Q B:Q");
  EXPECT_EQ(h.console.RowText(15).substr(0, 13), "CARD STOPPED ");
  EXPECT_EQ(h.console.RowText(13).substr(0, 22), "ENTER COMMAND CHOICE: ");
  EXPECT_EQ(h.console.Row(), 13);
  EXPECT_EQ(h.console.Col(), 23) << "the cursor stays behind the prompt";
  EXPECT_EQ(h.console.Fg(), kBlue);
}

TEST(CardStop, StopsAProgramStartedOnTheCard) {
  StopStation h;
  BoardLink link = h.st.Board();
  ASSERT_EQ(RunProgram(link, h.st.BaseAddress, 1), kStatusOk);
  ASSERT_EQ(RunProgram(link, h.st.BaseAddress, 2), kStatusOk);
  h.console.Key(kStopCard);
  EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
  EXPECT_FALSE(h.card.View().axes[0].started);
  EXPECT_FALSE(h.card.View().axes[1].started);
}

// No card at the address: each "Q" waits out its short limits, and the station goes on.
TEST(CardStop, AnEmptySlotHoldsTheStationOnlyAMoment) {
  testing::EmptySlot slot;
  testing::TestStation t(&slot);
  TakeCardStopKey(t.st);
  t.console.Key(key::ShiftF(8));
  const double start = t.clock.Peek();
  EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(t.st); }));
  EXPECT_LT(t.clock.Peek() - start, 0.5);
  EXPECT_EQ(t.console.RowText(17).substr(0, 19), "CARD STOPPED       ");
}

TEST(CardStop, TheKeyDoesNothingWhereItIsNotTaken) {
  HostStation h;  // no TakeCardStopKey
  h.console.Key(kStopCard);
  EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
  EXPECT_EQ(h.Traffic(), "");
  EXPECT_EQ(h.console.RowText(17).substr(0, 19), "MAIN MODE          ");
}

// A run that waits for a busy axis B to take a byte (a 2 s bound) ends within 0.1 s of
// a stop key or the card stop typed 0.3 s into the wait.
TEST(RunStopKeys, EndTheWaitForABusyAxisAtOnce) {
  for (const std::string& stop :
       {key::F(8), std::string(key::kEscape), std::string("."), kStopCard}) {
    SCOPED_TRACE(stop);
    StopStation h;
    TakeRunStopKeys(h.st);
    h.Enable(false, true);
    h.Program({{"NUM", "60000"}, {"GO"}, {"DIR-"}, {"OUT", "111111"}});
    double typed_at = 0;
    h.console.on_key_check = [&] {
      if (typed_at == 0 && h.card.Moving(2)) typed_at = h.clock.Peek() + 0.3;
      if (typed_at == 0 || h.clock.Peek() < typed_at || h.typed) return;
      h.typed = true;
      if (stop == kStopCard) {
        StopCard(h.st);
        // From when it acted: the quit to a moving axis waits out its own short limit.
        typed_at = h.clock.Peek();
      } else {
        h.console.Key(stop);
      }
    };
    h.console.Key(key::F(7));
    EXPECT_TRUE(testing::RunUntilIdle([&] { MainModeLoop(h.st); }));
    ASSERT_TRUE(h.typed);
    // When the run ended; the screen drawn after it reads the simulated card, whose
    // every read moves this clock on.
    const double ended_at = h.st.Run.Since + h.st.Run.Seconds;
    EXPECT_LT(ended_at - typed_at, 0.1);
    EXPECT_EQ(h.st.Run.Phase, RunPhase::kStopped);
    EXPECT_EQ(h.st.Run.EndLine, 3) << "the DIR- was not sent";
    EXPECT_EQ(h.card.Outputs(), 0) << "no line after the wait ran";
    if (stop == kStopCard) continue;
    EXPECT_EQ(h.Label(), "B STILL MOVING: SHI") << "the key ends the run, not the move";
    EXPECT_EQ(h.console.Pending(), 0u) << "the key that ended the wait is taken";
  }
}

}  // namespace
}  // namespace tqr
