// The station on the terminal types an operator's PC may have: colours where they
// carry meaning, and the numeric keypad acting as the main keyboard's keys.
#include <gtest/gtest.h>

#include <string>

#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

// xterm, screen and the Linux console have 8 colours and 64 colour pairs.
const std::string kTerminals[] = {"xterm", "screen", "linux", "tmux-256color"};

// The station started directly in a pane of the given terminal type; the pane's TERM
// is noted in a file so that a test can see it reached the program.
class StationOn {
 public:
  explicit StationOn(const std::string& term)
      : tmux_("terminals-" + term,
              std::string("printf %s \"$TERM\" > pane-term; ") + TQR_SIM_BINARY, dir_.path(),
              PaneOptions{.term = term, .env = {}}) {}
  const TmuxSession& tmux() const { return tmux_; }
  std::string PaneTerm() const { return testing::FileText(dir_.path() / "pane-term"); }

 private:
  testing::TempDir dir_;
  TmuxSession tmux_;
};

constexpr int kBlank = -2;  // a blank cell: its foreground does not show

// Cells the terminal is told to erase (rather than written) are not in tmux's
// capture, so the cells checked are ones every terminal type gets written.

struct ExpectedCell {
  int row, col;  // from 1
  const char* text;
  int fg, bg;
  const char* what;
};

const ExpectedCell kStartScreen[] = {
    {1, 1, " ", kBlank, 1, "blue background beside the title"},
    {1, 13, "B", 15, 1, "bright-white title"},
    {2, 1, "┌", 0, 7, "black on white box"},
    {3, 3, "1", 4, 7, "red current line"},
    {4, 3, "2", 15, 7, "bright-white line number"},
    {14, 3, " ", kBlank, 0, "black shadow under the list"},
    {16, 1, "L", 4, 1, "red line label on blue"},
    {17, 1, "M", 15, 1, "bright-white mode label"},
    {4, 57, "A", 15, 7, "bright-white menu key"},
    {4, 59, "A", 4, 7, "red menu text"},
    {20, 3, "F", 0, 7, "black function key label"},
    {3, 51, " ", kBlank, 0, "black shadow right of the list"},
    {4, 79, " ", kBlank, 0, "black shadow right of the menu"},
    {3, 53, " ", kBlank, 1, "blue between the boxes"},
};

TEST(Terminals, StartScreenShowsItsColoursOnEveryTerminalType) {
  for (const std::string& term : kTerminals) {
    SCOPED_TRACE("TERM=" + term);
    StationOn station(term);
    const TmuxSession& tmux = station.tmux();
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    EXPECT_EQ(station.PaneTerm(), term);
    const auto cells = tmux.Cells();
    for (const ExpectedCell& want : kStartScreen) {
      SCOPED_TRACE(want.what);
      ASSERT_LT(want.row - 1, static_cast<int>(cells.size()));
      const auto& row = cells[want.row - 1];
      ASSERT_LT(want.col - 1, static_cast<int>(row.size()));
      const PaneCell& got = row[want.col - 1];
      EXPECT_EQ(got.text, want.text);
      if (want.fg != kBlank) {
        EXPECT_EQ(got.fg, want.fg);
      }
      EXPECT_EQ(got.bg, want.bg);
    }
  }
}

// Keypad keys by their tmux names: tmux sends what the keypad sends, application
// sequences while the station has switched the keypad to application mode. (tmux
// sends xterm's function keys, which the Linux console's terminfo does not name.)
TEST(Terminals, KeypadKeysActAsTheMainKeyboardsKeys) {
  for (const std::string term : {"xterm", "screen", "tmux-256color"}) {
    SCOPED_TRACE("TERM=" + term);
    StationOn station(term);
    const TmuxSession& tmux = station.tmux();
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();

    tmux.Send("F2");
    ASSERT_TRUE(tmux.WaitFor("ADD MODE")) << tmux.Screen();
    // A WAIT line typed on the keypad, then keypad 8, which is no command key of add
    // mode and must leave the mode as it is.
    auto add_wait = [&](std::initializer_list<const char*> keypad_digits) {
      tmux.Type("w");
      ASSERT_TRUE(tmux.WaitFor("WAIT?")) << tmux.Screen();
      for (const char* k : keypad_digits) tmux.Send(k);
      tmux.Send("KPEnter");
      ASSERT_TRUE(tmux.WaitFor("COMMENTS?")) << tmux.Screen();
      tmux.Send("Enter");
      ASSERT_TRUE(tmux.WaitFor("F1 - INSERT")) << tmux.Screen();
      tmux.Send("KP8");
    };
    add_wait({"KP1", "KP5"});
    add_wait({"KP2"});
    tmux.Type("q");  // served only while add mode lasts
    ASSERT_TRUE(tmux.WaitFor("COMMENTS?")) << tmux.Screen();
    tmux.Send("Enter");
    ASSERT_TRUE(tmux.WaitFor("F1 - INSERT")) << tmux.Screen();
    tmux.Send("Escape");
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    const std::string screen = tmux.Screen();
    EXPECT_NE(screen.find("│ 1  WAIT 15"), std::string::npos) << screen;
    EXPECT_NE(screen.find("│ 2  WAIT 2 "), std::string::npos) << screen;
    EXPECT_NE(screen.find("│ 3  QUIT"), std::string::npos) << screen;
    ASSERT_TRUE(tmux.WaitFor("LINE:  3 ")) << tmux.Screen();

    tmux.Send("KP8");
    EXPECT_TRUE(tmux.WaitFor("LINE:  2 ")) << tmux.Screen();
    tmux.Send("KP8");
    EXPECT_TRUE(tmux.WaitFor("LINE:  1 ")) << tmux.Screen();
    tmux.Send("KP2");
    EXPECT_TRUE(tmux.WaitFor("LINE:  2 ")) << tmux.Screen();
    EXPECT_EQ(tmux.Cells()[3][2].fg, 4) << "line 2 is shown as the current line";
    tmux.Send("F6");
    ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
    tmux.Send("KP8");
    EXPECT_TRUE(tmux.WaitFor("LINE:  1 ")) << "the option menu moves the line too";
  }
}

// Every application-mode keypad sequence, as terminals send them (the Linux console
// sends "l" for plus, xterm "k"), typed into an answer. VT100's terminfo names keypad
// keys by their place ("a1" is keypad 1) and as function keys (keypad 4 is "f5").
TEST(Terminals, EveryKeypadSequenceTypesItsCharacter) {
  struct Case {
    std::string term;
    std::string f2;  // the terminal's F2, typed as is
  };
  for (const Case& c :
       {Case{"linux", "\x1b[[B"}, Case{"tmux-256color", "\x1bOQ"}, Case{"vt100", "\x1bOQ"}}) {
    SCOPED_TRACE("TERM=" + c.term);
    StationOn station(c.term);
    const TmuxSession& tmux = station.tmux();
    ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
    tmux.Type(c.f2);
    ASSERT_TRUE(tmux.WaitFor("ADD MODE")) << tmux.Screen();
    tmux.Type("w");
    ASSERT_TRUE(tmux.WaitFor("WAIT?")) << tmux.Screen();
    for (const char* tail :
         {"p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "n", "k", "l", "m", "j", "o", "X"})
      tmux.Type(std::string("\x1bO") + tail);
    EXPECT_TRUE(tmux.WaitFor("WAIT? 0123456789.++-*/=")) << tmux.Screen();
    tmux.Type("\x1bOM");  // keypad Enter
    EXPECT_TRUE(tmux.WaitFor("COMMENTS?")) << tmux.Screen();
  }
}

}  // namespace
}  // namespace tqr::e2e
