// Travel limits: a move whose end would pass one, or a move on an axis with limits whose
// position is unknown, is refused before any byte reaches the card, whether it is typed
// in terminal mode, jogged or run from the PC.
#include "station/travel_limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "execution/host_run.h"
#include "execution/program_lines.h"
#include "station/positions.h"
#include "terminal/terminal_support.h"

namespace tqr {
namespace {

using testing::Line;
using testing::TerminalStation;

// Axis A may travel from -100 to 500; axis B has no limits.
struct LimitStation : TerminalStation {
  LimitStation() {
    st.Settings.Axes[0].MinPosition = -100;
    st.Settings.Axes[0].MaxPosition = 500;
  }
  // Terminal mode on `keys`: typed text (each "\n" an Enter) or a cursor key; the moves
  // they start end meanwhile.
  void Terminal(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      if (!key.empty() && key[0] == '\0') {
        t.console.Key(key);
        continue;
      }
      for (const char ch : key) t.console.Key(ch == '\n' ? key::kEnter : std::string(1, ch));
    }
    Run();
    Settle();
  }
  // F7 on `lines`, then the message left on the screen is dismissed.
  void RunFromPc(const std::vector<Line>& lines) {
    st.ProgramTable = {};
    testing::Fill(st.ProgramTable, lines);
    t.RunUntilIdle([&] { HostRun(st); });
    Settle();
  }
  void Settle() { t.clock.Advance(60); }
  // Rows 18 to 20, where terminal mode, the jog box and a run's message say why.
  std::string Said() const {
    return t.console.RowText(18) + t.console.RowText(19) + t.console.RowText(20);
  }
  size_t Sent() { return Commands(1).size() + Commands(2).size(); }
};

std::vector<std::string> Keys(std::initializer_list<std::string> keys) {
  return keys;
}

struct LimitCase {
  const char* what;
  std::function<void(LimitStation&)> before;  // brings axis A where the case starts
  std::function<void(LimitStation&)> move;    // the move tried
  const char* said;                           // the refusal; empty: the move is made
  float position;                             // axis A's count afterwards
};

void Nothing(LimitStation&) {}

void Lost(LimitStation& ls) {
  ls.Terminal(Keys({"H0\n"}));
}

TEST(TravelLimits, AMovePastALimitIsRefusedBeforeAnyByte) {
  const LimitCase cases[] = {
      // Terminal P and G.
      {"P exactly at the upper limit", Nothing, [](auto& ls) { ls.Terminal(Keys({"P500\n"})); }, "",
       500},
      {"P one step past the upper limit", Nothing, [](auto& ls) { ls.Terminal(Keys({"P501\n"})); },
       "AXIS A: 501 PAST LIMIT 500", 0},
      {"P exactly at the lower limit", Nothing, [](auto& ls) { ls.Terminal(Keys({"P-100\n"})); },
       "", -100},
      {"P one step past the lower limit", Nothing, [](auto& ls) { ls.Terminal(Keys({"P-101\n"})); },
       "AXIS A: -101 PAST LIMIT -100", 0},
      {"G that would end past the limit",
       [](auto& ls) {
         ls.Terminal(Keys({"N400\n", "G"}));
       },
       [](auto& ls) { ls.Terminal(Keys({"G"})); }, "AXIS A: 800 PAST LIMIT 500", 400},
      {"G minus, one step past",
       [](auto& ls) {
         ls.Terminal(Keys({"N101\n", "-"}));
       },
       [](auto& ls) { ls.Terminal(Keys({"G"})); }, "AXIS A: -101 PAST LIMIT -100", 0},
      {"G to the limit", [](auto& ls) { ls.Terminal(Keys({"N500\n"})); },
       [](auto& ls) { ls.Terminal(Keys({"G"})); }, "", 500},
      // R repeats the G: the limit holds against where the first one ended.
      {"R after a G", Nothing,
       [](auto& ls) {
         ls.Terminal(Keys({"N300\n", "G", "R"}));
       },
       "AXIS A: 600 PAST LIMIT 500", 300},
      // Jogs, 10 steps at a time.
      {"jog to the limit", [](auto& ls) { ls.Terminal(Keys({"P490\n"})); },
       [](auto& ls) { ls.Terminal(Keys({key::kRight})); }, "", 500},
      {"jog one step past", [](auto& ls) { ls.Terminal(Keys({"P491\n"})); },
       [](auto& ls) { ls.Terminal(Keys({key::kRight})); }, "AXIS A: 501 PAST LIMIT 500", 491},
      {"jog minus past", [](auto& ls) { ls.Terminal(Keys({"P-95\n"})); },
       [](auto& ls) { ls.Terminal(Keys({key::kLeft})); }, "AXIS A: -105 PAST LIMIT -100", -95},
      // A run from the PC, with DIR+ and DIR-.
      {"run GO with DIR+", Nothing,
       [](auto& ls) {
         ls.RunFromPc({{"NUM", "400"}, {"DIR+"}, {"GO"}, {"FNSH"}, {"GO"}, {"FNSH"}});
       },
       "LINE 5: AXIS A: 800 PAST LIMIT 500", 400},
      {"run GO with DIR-", Nothing,
       [](auto& ls) {
         ls.RunFromPc({{"NUM", "101"}, {"DIR-"}, {"GO"}});
       },
       "LINE 3: AXIS A: -101 PAST LIMIT -100", 0},
      {"run GO with DIR- to the limit", Nothing,
       [](auto& ls) {
         ls.RunFromPc({{"NUM", "100"}, {"DIR-"}, {"GO"}, {"FNSH"}});
       },
       "", -100},
      {"run POS past the limit", Nothing,
       [](auto& ls) {
         ls.RunFromPc({{"SETZ"}, {"POS", "501"}, {"GO"}});
       },
       "LINE 2: AXIS A: 501 PAST LIMIT 500", 0},
      {"run POS to the limit", Nothing,
       [](auto& ls) {
         ls.RunFromPc({{"SETZ"}, {"POS", "500"}, {"GO"}, {"FNSH"}});
       },
       "", 500},
      // A POS names a place in the card's count; terminal Z moved only the station's zero.
      {"run POS after terminal Z",
       [](auto& ls) {
         ls.Terminal(Keys({"P300\n", "Z"}));
       },
       [](auto& ls) {
         ls.RunFromPc({{"POS", "900"}, {"GO"}});
       },
       "LINE 1: AXIS A: 600 PAST LIMIT 500", 0},
      // An unknown position vouches for no limit: every move is refused until Z or SETZ.
      {"terminal G at an unknown position", Lost, [](auto& ls) { ls.Terminal(Keys({"G"})); },
       "AXIS A: POSITION UNKNOWN", 0},
      {"jog at an unknown position", Lost, [](auto& ls) { ls.Terminal(Keys({key::kRight})); },
       "AXIS A: POSITION UNKNOWN", 0},
      {"run GO at an unknown position", Lost, [](auto& ls) { ls.RunFromPc({{"GO"}}); },
       "LINE 1: AXIS A: POSITION UNKNOWN", 0},
      {"Z, then G", Lost,
       [](auto& ls) {
         ls.Terminal(Keys({"Z", "N50\n", "G"}));
       },
       "", 50},
      {"run SETZ, then GO", Lost,
       [](auto& ls) {
         ls.RunFromPc({{"SETZ"}, {"NUM", "50"}, {"GO"}, {"FNSH"}});
       },
       "", 50},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    LimitStation ls;
    c.before(ls);
    const size_t sent = ls.Sent();
    const float counted = ls.st.TerminalPosition[0];
    const long card = ls.t.card.Axis(1).position;
    c.move(ls);
    const std::string said = ls.Said();
    // The card went exactly where the station counted: no refused move reached it.
    EXPECT_EQ(static_cast<float>(ls.t.card.Axis(1).position - card),
              ls.st.TerminalPosition[0] - counted);
    if (*c.said != '\0') {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.find("LIMIT"), std::string::npos) << said;
      EXPECT_EQ(said.find("UNKNOWN"), std::string::npos) << said;
      EXPECT_GT(ls.Sent(), sent);
      EXPECT_TRUE(PositionKnown(ls.st, 1));
    }
    EXPECT_EQ(ls.st.TerminalPosition[0], c.position);
  }
}

// Both axes chosen, A within its limits and B past its own: neither axis gets a byte.
TEST(TravelLimits, ARefusalOnOneAxisSendsNothingToTheOther) {
  LimitStation ls;
  ls.st.Settings.Axes[1].MaxPosition = 100;
  ls.Terminal(Keys({"XAB\n"}));
  const size_t sent = ls.Sent();
  ls.Terminal(Keys({"N200\n"}));
  const size_t after_n = ls.Sent();
  EXPECT_GT(after_n, sent);
  ls.Terminal(Keys({"G"}));
  EXPECT_NE(ls.Said().find("AXIS B: 200 PAST LIMIT 100"), std::string::npos) << ls.Said();
  EXPECT_EQ(ls.Sent(), after_n);
  ls.RunFromPc({{"GO"}});
  EXPECT_NE(ls.Said().find("LINE 1: AXIS B: 200 PAST LIMIT 100"), std::string::npos);
  EXPECT_EQ(ls.Sent(), after_n);
  EXPECT_EQ(ls.st.Run.Ending, RunEnding::kPastLimit);
  EXPECT_EQ(ls.st.Run.EndAxis, 2);
  EXPECT_EQ(ls.st.Run.EndLine, 1);
}

// An axis without limits moves as it always did, its position known or not.
TEST(TravelLimits, AnAxisWithoutLimitsIsNotHeld) {
  LimitStation ls;
  ls.Terminal(Keys({"XB\n", "H0\n"}));
  ASSERT_FALSE(PositionKnown(ls.st, 2));
  const size_t sent = ls.Sent();
  ls.Terminal(Keys({"G"}));
  EXPECT_EQ(ls.Commands(2).back(), "G");
  EXPECT_GT(ls.Sent(), sent);
  ls.Terminal(Keys({"Z", "P60000\n"}));
  EXPECT_EQ(ls.st.TerminalPosition[1], 60000);
}

// A run ended at a limit says how for the run panel, and an unknown position so too.
TEST(TravelLimits, TheRunRecordSaysHowTheRunEnded) {
  LimitStation ls;
  ls.RunFromPc({{"NUM", "600"}, {"GO"}});
  EXPECT_EQ(ls.st.Run.Ending, RunEnding::kPastLimit);
  EXPECT_EQ(ls.st.Run.EndLine, 2);
  EXPECT_EQ(ls.st.Run.EndAxis, 1);
  Lost(ls);
  ls.RunFromPc({{"GO"}});
  EXPECT_EQ(ls.st.Run.Ending, RunEnding::kPositionUnknown);
}

TEST(TravelLimits, RefusalTexts) {
  const struct {
    LimitRefusal refusal;
    const char* text;
  } cases[] = {
      {{.axis = 1, .end = 800, .limit = 500}, "AXIS A: 800 PAST LIMIT 500"},
      {{.axis = 2, .end = -101, .limit = -100}, "AXIS B: -101 PAST LIMIT -100"},
      {{.axis = 1, .unknown = true}, "AXIS A: POSITION UNKNOWN"},
  };
  for (const auto& c : cases) EXPECT_EQ(LimitRefusalText(c.refusal), c.text);
}

}  // namespace
}  // namespace tqr
