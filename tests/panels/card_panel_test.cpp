/*
 * The card panel is tested against a simulated card whose time moves only with a fake clock. Bytes
 * are strobed into the card's ports as the PC sends them, and the panel is drawn into a grid of
 * cells whose rows are compared as text. The cases check what each row shows: positions, state,
 * speeds, limits, program state, lamps and the last commands. They also check how Shift-F keys
 * switch inputs. For redrawing, Changed and NextRefresh must report every change within
 * kCardPanelRefresh of the last draw, and ask for nothing while the card is idle.
 */
#include "panels/card_panel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/clock.h"
#include "board/motion.h"
#include "console/keys.h"
#include "sim/simulated_board.h"
#include "support/test_station.h"

namespace tqr {
namespace {

using testing::AppendUtf8;

// A simulated card whose time moves only when the test moves it.
struct Card {
  // The card sits at base port 0x300, which is the 768 passed to WriteOutputs and ReadInput below.
  // fitted chooses which axes are present.
  explicit Card(FittedAxes fitted = FittedAxes::kBoth) : sim(clock, 0x300, fitted) {}

  // Bytes strobed straight into the ports: the card takes them even while it moves.
  void Send(int axis, const std::vector<uint8_t>& bytes) {
    // Each byte takes four writes. The control port 0x301 gets a first value, then the byte goes
    // to A's data port 0x303 or B's 0x305. Next the control port gets a value that differs by
    // axis, and finally it gets a closing value.
    for (uint8_t byte : bytes) {
      sim.Out(0x301, 6);
      sim.Out(axis == 1 ? 0x303 : 0x305, byte);
      sim.Out(0x301, axis == 1 ? 4 : 2);
      sim.Out(0x301, 7);
    }
  }
  // Time for `steps` steps of axis A at its speed (and a hair more, against rounding).
  void Run(double steps) { clock.Advance(steps / sim.StepRate(1) + 1e-7); }

  // The clock starts at zero and moves only through Advance, so every timing in these tests is
  // exact.
  FakeClock clock{0};
  SimulatedBoard sim;
  // The link joins the same card and clock for the station's I/O helpers, WriteOutputs and
  // ReadInput.
  BoardLink link{sim, clock};
};

// 996 Hz base, 5093 Hz maximum.
const std::vector<uint8_t> kSpeeds = {'B', 178, 'M', 252, 'F', 4};
// 12222 Hz, so moves are quick.
const std::vector<uint8_t> kFast = {'M', 240, 'F', 1};

using Grid = std::vector<Cell>;

// With no limits given, the panel draws without the two limit rows.
Grid Draw(const CardView& view, const AxesLimits& limits = {}) {
  Grid cells(Screen::kRows * kCardPanelWidth);
  DrawCardPanel(view, cells, limits);
  return cells;
}

// Rows and columns count from 1, as on screen. Each cell's character is added as UTF-8, so box
// lines and lamps compare as plain text.
std::string RowText(const Grid& cells, int row) {
  std::string out;
  for (int col = 1; col <= kCardPanelWidth; ++col)
    AppendUtf8(out, cells[(row - 1) * kCardPanelWidth + col - 1].ch);
  return out;
}

const Cell& At(const Grid& cells, int row, int col) {
  return cells[(row - 1) * kCardPanelWidth + col - 1];
}

// Only the rows a case lists are checked. Each case runs on its own fresh card.
TEST(CardPanelText, ShowsTheCardsOwnState) {
  struct Case {
    const char* name;
    FittedAxes fitted;
    std::function<void(Card&)> setup;
    std::vector<std::pair<int, std::string>> rows;
  };
  const Case cases[] = {
      {"a fresh card",
       FittedAxes::kBoth,
       [](Card&) {},
       {{1, " ┌─ SIMULATED CARD ──────────────┐  "},
        {2, " │              AXIS A    AXIS B │  "},
        {3, " │ POSITION          0         0 │  "},
        {4, " │ STATE         READY     READY │  "},
        {5, " │ DIRECTION         +         + │  "},
        {6, " │ BASE HZ        1358      1358 │  "},
        {11, " │ A NO PROGRAM                  │  "},
        {12, " │ B NO PROGRAM                  │  "},
        {14, " │ 1·   2·   3·   4·   5·   6·   │  "},
        {16, " │ 1· S-F1   2· S-F2   3· S-F3   │  "},
        {17, " │ 4· S-F4   5· S-F5   6· S-F6   │  "},
        {18, " │ SHIFT-Fn SWITCHES INPUT n     │  "},
        {20, " │                               │  "},
        {24, " └───────────────────────────────┘  "},
        {25, "                                    "}}},
      {"axis A moving, a quarter of the way",
       FittedAxes::kBoth,
       [](Card& c) {
         c.Send(1, kSpeeds);
         // The two bytes after N give a count, low byte first: 144 + 1·256 = 400, shown as TO
         // INDEX 400. After 100 steps of time the position is -100, and 100/400 is shown as RUN
         // 25%.
         c.Send(1, {'A', 20, 'D', 30, 'N', 144, 1, '-', 'G'});
         c.Run(100);
       },
       {{3, " │ POSITION       -100         0 │  "},
        {4, " │ STATE       RUN 25%     READY │  "},
        {5, " │ DIRECTION         -         + │  "},
        {6, " │ BASE HZ         996      1358 │  "},
        {7, " │ MAX HZ         5093      1358 │  "},
        {8, " │ ACCEL            20         0 │  "},
        {9, " │ DECEL            30         0 │  "},
        {10, " │ TO INDEX        400         0 │  "},
        {20, " │ A  D 30                       │  "},
        {21, " │ A  N 400                      │  "},
        {22, " │ A  -                          │  "},
        {23, " │ A  G                          │  "}}},
      {"the move over",
       FittedAxes::kBoth,
       [](Card& c) {
         c.Send(1, kSpeeds);
         c.Send(1, {'N', 144, 1, 'G'});
         c.Run(400);
       },
       {{3, " │ POSITION        400         0 │  "}, {4, " │ STATE         READY     READY │  "}}},
      {"outputs 1 and 6 latched",
       FittedAxes::kBoth,
       [](Card& c) {
         // Outputs 1 and 6 are on; the lamps on row 14 show it, and the input rows stay unlit.
         WriteOutputs(c.link, 768, {1, 0, 0, 0, 0, 1});
       },
       {{14, " │ 1■   2·   3·   4·   5·   6■   │  "}}},
      {"inputs 2 and 5 on",
       FittedAxes::kBoth,
       [](Card& c) {
         c.sim.SetInput(2, true);
         // SetInput and ToggleInput each turn an input on from off. Inputs light on rows 16 and
         // 17, while the output row stays dark.
         c.sim.ToggleInput(5);
       },
       {{14, " │ 1·   2·   3·   4·   5·   6·   │  "},
        {16, " │ 1· S-F1   2■ S-F2   3· S-F3   │  "},
        {17, " │ 4· S-F4   5■ S-F5   6· S-F6   │  "}}},
      {"no axis B",
       FittedAxes::kA,
       [](Card& c) {
         // Bytes sent to the missing axis B leave its columns blank, and its state reads ABSENT.
         c.Send(2, {'N', 144, 1});
       },
       {{3, " │ POSITION          0           │  "},
        {4, " │ STATE         READY    ABSENT │  "},
        {5, " │ DIRECTION         +           │  "},
        {10, " │ TO INDEX          0           │  "},
        {20, " │                               │  "}}},
      {"a program held on axis B, not started",
       FittedAxes::kBoth,
       [](Card& c) {
         // Only "E 0 5" is listed among the last commands. The bytes after it count as the held
         // program on row 12 and are not commands.
         c.Send(2, {'E', 0, 5, 'A', 10, 'G', 'L', 0, ',', 0});
         c.clock.Advance(0.1);
       },
       {{11, " │ A NO PROGRAM                  │  "},
        {12, " │ B 6 BYTES HELD, NOT STARTED   │  "},
        {20, " │ B  E 0 5                      │  "},
        {21, " │                               │  "}}},
      {"a program running its move on axis B; the PC's commands alone are listed",
       FittedAxes::kBoth,
       [](Card& c) {
         // The PC's E and R appear in the list, but the bytes the program runs do not. Byte
         // offsets are 0 '-', 1 'N', 2 and 3 the count of 1000, and 4 'G'. So after 250 steps of
         // time the row reads -250, RUN 25%, at byte 4.
         c.Send(2, {'E', 0, 6, '-', 'N', 0xE8, 0x03, 'G', 'G'});
         c.clock.Advance(0.1);
         c.clock.SetStep(0);
         c.Send(2, {'R', 0});
         c.clock.Advance(2 * kProgramStepTime);  // "-" and "N" before "G"
         c.Run(250);
       },
       {{3, " │ POSITION          0      -250 │  "},
        {4, " │ STATE         READY   RUN 25% │  "},
        {11, " │ A NO PROGRAM                  │  "},
        {12, " │ B RUNS AT BYTE 4: G           │  "},
        {20, " │ B  E 0 6                      │  "},
        {21, " │ B  R 0                        │  "},
        {22, " │                               │  "}}},
      {"programs that ran to their end and halted",
       FittedAxes::kBoth,
       [](Card& c) {
         // A's program moves N = 5 and ends after its last byte at position 5. B's program stops
         // at offset 1, the 'O', and shows it as halted.
         c.Send(1, {'E', 0, 3, 'N', 5, 0, 'G'});
         c.Send(2, {'E', 0, 3, '+', 'O', 1, 'G'});
         c.clock.Advance(0.1);
         c.Send(1, {'R', 0});
         c.Send(2, {'R', 0});
         c.clock.Advance(1);
       },
       {{3, " │ POSITION          5         0 │  "},
        {11, " │ A ENDED AFTER ITS LAST BYTE   │  "},
        {12, " │ B HALTED AT BYTE 1: O         │  "}}},
      {"programs ended by their own Q and by the PC's",
       FittedAxes::kBoth,
       [](Card& c) {
         // A's Q is at offset 1, after '-', and the direction it set still shows. On B, the PC's Q
         // arrives while the program waits at its G, offset 3 after N, 0xE8 and 0x03.
         c.Send(1, {'E', 0, 1, '-', 'Q'});
         c.Send(2, {'E', 0, 3, 'N', 0xE8, 0x03, 'G'});
         c.clock.Advance(0.1);
         c.Send(1, {'R', 0});
         c.Send(2, {'R', 0});
         c.clock.Advance(0.1);
         c.Send(2, {'Q'});
       },
       {{5, " │ DIRECTION         -         + │  "},
        {11, " │ A ENDED BY ITS Q AT BYTE 1    │  "},
        {12, " │ B STOPPED BY PC AT BYTE 3     │  "}}},
      {"no axis B: no line for its program",
       FittedAxes::kA,
       [](Card& c) {
         // Without axis B, its program row stays blank even though A's program ended.
         c.Send(1, {'E', 0, 0, 'Z'});
         c.clock.Advance(0.1);
         c.Send(1, {'R', 0});
         c.clock.Advance(0.1);
       },
       {{11, " │ A ENDED AFTER ITS LAST BYTE   │  "},
        {12, " │                               │  "}}},
      {"a new download is not started yet",
       FittedAxes::kBoth,
       [](Card& c) {
         c.Send(1, {'E', 0, 2, 'A', 10});
         c.clock.Advance(0.1);
         c.Send(1, {'R', 0});
         c.clock.Advance(0.1);
         // A second download after a finished run replaces the old program. The row shows the new
         // byte held and not yet started.
         c.Send(1, {'E', 0, 1, 'G'});
         c.clock.Advance(0.1);
       },
       {{11, " │ A 1 BYTE HELD, NOT STARTED    │  "},
        {12, " │ B NO PROGRAM                  │  "}}},
      {"only the latest four commands, of both axes in order",
       FittedAxes::kBoth,
       [](Card& c) {
         // Six commands go to the two axes in turn. Only the latest four are listed, oldest first:
         // "A 1" and "V" alone drop out because "VN" is one entry. 0x10, 0x27 reads 10000, low
         // byte first.
         c.Send(1, {'A', 1, 'D', 2});
         c.Send(2, {'V', 'N'});
         c.Send(1, {'Z'});
         c.Send(2, {'P', 0x10, 0x27});
       },
       {{20, " │ A  D 2                        │  "},
        {21, " │ B  VN                         │  "},
        {22, " │ A  Z                          │  "},
        {23, " │ B  P 10000                    │  "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card(c.fitted);
    c.setup(card);
    const Grid cells = Draw(card.sim.View());
    for (const auto& [row, text] : c.rows) EXPECT_EQ(RowText(cells, row), text) << "row " << row;
  }
}

// With limits their two rows follow POSITION and all below moves down by two: the
// commands list keeps the latest that still fit.
TEST(CardPanelText, TheLimitsGoUnderThePosition) {
  Card card;
  card.Send(1, {'A', 1, 'D', 2});
  card.Send(2, {'V', 'N'});
  card.Send(1, {'Z'});
  card.Send(2, {'P', 0x10, 0x27});
  // Limits are given here at construction: A has both sides, B only a maximum.
  CardPanel panel(card.sim, card.clock, {{{-100, 500}, {std::nullopt, 2000}}});
  Grid cells(Screen::kRows * kCardPanelWidth);
  // The two limit rows push every row below down by two. The commands list keeps only the two
  // latest, Z and P 10000, on rows 22 and 23.
  panel.Draw(cells);
  const std::pair<int, std::string> rows[] = {
      {2, " │              AXIS A    AXIS B │  "},  {3, " │ POSITION          0         0 │  "},
      {4, " │ MIN POS        -100           │  "},  {5, " │ MAX POS         500      2000 │  "},
      {6, " │ STATE         READY     READY │  "},  {12, " │ TO INDEX          0         0 │  "},
      {13, " │ A NO PROGRAM                  │  "}, {14, " │ B NO PROGRAM                  │  "},
      {15, " ├─ OUTPUTS ─────────────────────┤  "}, {16, " │ 1·   2·   3·   4·   5·   6·   │  "},
      {17, " ├─ INPUTS ──────────────────────┤  "}, {18, " │ 1· S-F1   2· S-F2   3· S-F3   │  "},
      {19, " │ 4· S-F4   5· S-F5   6· S-F6   │  "}, {20, " │ SHIFT-Fn SWITCHES INPUT n     │  "},
      {21, " ├─ LAST COMMANDS ───────────────┤  "}, {22, " │ A  Z                          │  "},
      {23, " │ B  P 10000                    │  "}, {24, " └───────────────────────────────┘  "},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(RowText(cells, row), text) << "row " << row;
  card.sim.SetInput(4, true);
  // A lamp's colour moves with its row. Input 4 is at row 19 with limits, and would be at row 17
  // without them.
  EXPECT_EQ(At(Draw(card.sim.View(), {{{-100, 500}, {}}}), 19, 5).fg, kRed)
      << "input 4's lamp moved down with its row";
}

// Each limit is drawn right-aligned in its axis's column. A side with no limit is left blank.
TEST(CardPanelText, EachLimitInItsAxisColumn) {
  constexpr std::optional<int64_t> kNone;
  const struct {
    const char* name;
    FittedAxes fitted;
    AxesLimits limits;
    std::string min_row, max_row;
  } cases[] = {
      {"a side without a limit is blank",
       FittedAxes::kBoth,
       {{{kNone, 500}, {-100, kNone}}},
       " │ MIN POS                  -100 │  ",
       " │ MAX POS         500           │  "},
      {"nine columns fit, a tenth shows as stars",
       FittedAxes::kBoth,
       {{{-99999999, 123456789}, {-1000000000, 1234567890}}},
       " │ MIN POS   -99999999 ********* │  ",
       " │ MAX POS   123456789 ********* │  "},
      {"zero is a limit",
       FittedAxes::kBoth,
       {{{0, 0}, {}}},
       " │ MIN POS           0           │  ",
       " │ MAX POS           0           │  "},
      {"no axis B: nothing in its column, as in its other rows",
       FittedAxes::kA,
       {{{}, {-100, 500}}},
       " │ MIN POS                       │  ",
       " │ MAX POS                       │  "},
  };
  // The "no axis B" case gives limits only for the absent axis. The two rows still appear, so the
  // rows depend on limits being given, not on a fitted axis having them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Card card(c.fitted);
    const Grid cells = Draw(card.sim.View(), c.limits);
    EXPECT_EQ(RowText(cells, 4), c.min_row);
    EXPECT_EQ(RowText(cells, 5), c.max_row);
    EXPECT_EQ(RowText(cells, 6).substr(0, 10), " │ STATE") << "moved down by two";
  }
}

// The station names the lines of the program it downloaded; a program it did not
// download keeps its byte offsets.
TEST(CardPanelText, TheProgramsPlaceIsALineWhereTheStationKnowsIt) {
  const std::vector<ProgramLineAt> lines = {{0, 1, "NUM"}, {3, 2, "GO"}, {4, 3, "OUT"}};
  struct Case {
    const char* name;
    CardProgramView program;
    std::vector<ProgramLineAt> lines;
    std::string text;
  };
  // When lines are known, a place is shown as a line. With no lines, or an offset where no line
  // starts (5 here), it falls back to the byte offset and the card's reason.
  const Case cases[] = {
      {"held", {ProgramRun::kNotStarted}, lines, "A 12 BYTES HELD, NOT STARTED"},
      {"running",
       {.run = ProgramRun::kRunning, .offset = 3, .command = "G"},
       lines,
       "A RUNS AT LINE 2: GO"},
      {"halted",
       {.run = ProgramRun::kHalted, .offset = 4, .reason = "O"},
       lines,
       "A HALTED AT LINE 3: OUT"},
      {"halted, lines not known",
       {.run = ProgramRun::kHalted, .offset = 4, .reason = "O"},
       {},
       "A HALTED AT BYTE 4: O"},
      {"stopped", {.run = ProgramRun::kStopped, .offset = 3}, lines, "A STOPPED BY PC AT LINE 2"},
      {"an offset no line starts at",
       {.run = ProgramRun::kQuit, .offset = 5},
       lines,
       "A ENDED BY ITS Q AT BYTE 5"},
      // The longest places still fit the panel.
      {"the last line",
       {.run = ProgramRun::kStopped, .offset = 255},
       {{255, 1000, "QUIT"}},
       "A STOPPED BY PC AT LINE 1000"},
      {"the last byte, no command",
       {.run = ProgramRun::kHalted, .offset = 255, .reason = "#200?"},
       {},
       "A HALTED AT BYTE 255: #200?"},
  };
  for (const Case& c : cases) {
    CardView view;
    // The line view is built by hand rather than from a card. program_bytes = 12 gives "12 BYTES
    // HELD".
    view.axes[0] = {.fitted = true, .program_bytes = 12, .program = c.program, .lines = c.lines};
    // The row pads the text to 30 columns. The two longest cases, 28 and 27 characters, must still
    // fit.
    EXPECT_EQ(RowText(Draw(view), 11),
              " │ " + c.text + std::string(30 - c.text.size(), ' ') + "│  ")
        << c.name;
  }
}

// A running or halted program's line is red, as a running move's state is.
TEST(CardPanelText, ProgramLinesOfARunningAndAHaltedProgramAreRed) {
  Card card;
  // A starts a 1000-step move from its program. B's one-byte program, an 'E', halts at offset 0.
  card.Send(1, {'E', 0, 3, 'N', 0xE8, 0x03, 'G'});
  card.Send(2, {'E', 0, 0, 'E'});
  card.clock.Advance(0.1);
  card.Send(1, {'R', 0});
  card.Send(2, {'R', 0});
  card.clock.Advance(0.1);
  Grid cells = Draw(card.sim.View());
  EXPECT_EQ(RowText(cells, 12), " │ B HALTED AT BYTE 0: E         │  ");
  for (int row : {11, 12}) {
    // Columns 4 to 14 of both program rows must be red.
    for (int col = 4; col <= 14; ++col)
      EXPECT_EQ(At(cells, row, col).fg, kRed) << row << "," << col;
  }
  // Once the PC's Q stops A, its program row is no longer red.
  card.Send(1, {'Q'});
  cells = Draw(card.sim.View());
  EXPECT_EQ(At(cells, 11, 4).fg, kBlack);
}

TEST(CardPanelText, LampsLightRedAndTheBoxSitsOnTheStationsBlue) {
  Card card;
  WriteOutputs(card.link, 768, {0, 1, 0, 0, 0, 0});
  card.sim.SetInput(3, true);
  const Grid cells = Draw(card.sim.View());
  // An output that is off shows a black lamp on white, and one that is on a red lamp. Column 1 is
  // the station's blue, while column 35 and row 25 are black shadow.
  EXPECT_EQ(At(cells, 14, 5), (Cell{250, kBlack, kWhite})) << "output 1 off";
  EXPECT_EQ(At(cells, 14, 10), (Cell{254, kRed, kWhite})) << "output 2 on";
  EXPECT_EQ(At(cells, 16, 25), (Cell{254, kRed, kWhite})) << "input 3 on";
  EXPECT_EQ(At(cells, 3, 1), (Cell{' ', kWhite, kBlue})) << "the gap beside the station";
  EXPECT_EQ(At(cells, 3, 35), (Cell{' ', kBlack, kBlack})) << "shadow";
  EXPECT_EQ(At(cells, 25, 4), (Cell{' ', kBlack, kBlack})) << "shadow";
}

// Position as moves run, at the simulated timing; a step waits for `run` steps of time.
TEST(CardPosition, CountsTheStepsMovesRan) {
  struct Step {
    std::vector<uint8_t> bytes;
    // Run counts in steps of time at axis A's rate, so 100 means the time 100 steps take.
    double run = 0;  // steps of time after the bytes
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // This is read after a further 2000 steps of time, when every move has ended.
    long position;       // the card's, once every move is over
    long live_position;  // the panel's, right after the last step
    bool moving;
  };
  const Case cases[] = {
      {"G plus", {{{'N', 100, 0, '+', 'G'}, 100}}, 100, 100, false},
      {"G minus", {{{'N', 100, 0, '-', 'G'}, 100}}, -100, -100, false},
      {"G plus twice, then minus",
       {{{'N', 100, 0, 'G'}, 100}, {{'G'}, 100}, {{'N', 50, 0, '-', 'G'}, 50}},
       150,
       150,
       false},
      {"to a position", {{{'N', 100, 0, 'G'}, 100}, {{'P', 30, 0, 'G'}, 70}}, 30, 30, false},
      {"zero, then G", {{{'N', 100, 0, 'G'}, 100}, {{'Z', 'G'}, 100}}, 100, 100, false},
      {"home from 150", {{{'N', 150, 0, 'G'}, 150}, {{'H', 0}, 100}}, 0, 50, true},
      {"half way through a move", {{{'N', 144, 1, 'G'}, 100}}, 400, 100, true},
      {"cut short by Q", {{{'N', 0xE8, 0x03, 'G'}, 250}, {{'Q'}, 0}}, 250, 250, false},
      {"cut short by Q in minus",
       {{{'N', 0xE8, 0x03, '-', 'G'}, 250}, {{'Q'}, 0}},
       -250,
       -250,
       false},
      {"Q after the end changes nothing", {{{'N', 100, 0, 'G'}, 300}, {{'Q'}, 0}}, 100, 100, false},
      {"zero during a move counts on from there",
       {{{'N', 100, 0, 'G'}, 100}, {{'N', 0xE8, 0x03, 'G'}, 350}, {{'Z'}, 100}, {{'Q'}, 0}},
       100,
       100,
       false},
      {"zero during a move that then ends",
       {{{'N', 100, 0, 'G'}, 100}, {{'N', 0xE8, 0x03, 'G'}, 350}, {{'Z'}, 0}},
       650,
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    card.Send(1, kFast);
    for (const Step& step : c.steps) {
      card.Send(1, step.bytes);
      card.Run(step.run);
    }
    // This is read right after the last step, before the rest of any move has run.
    const CardAxisView live = card.sim.View().axes[0];
    EXPECT_EQ(live.position, c.live_position);
    EXPECT_EQ(live.moving, c.moving);
    // 2000 steps of time outlast every move above. Afterwards the card's own count and its view
    // must agree.
    card.Run(2000);
    EXPECT_FALSE(card.sim.Moving(1));
    EXPECT_EQ(card.sim.Axis(1).position, c.position);
    EXPECT_EQ(card.sim.View().axes[0].position, c.position);
  }
}

TEST(CardPanelKeys, ShiftFunctionKeysSwitchTheInputsTheStationReads) {
  Card card;
  CardPanel panel(card.sim, card.clock);
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // Each Shift-Fn switches input n; pressing it twice puts the input back.
    EXPECT_TRUE(panel.TakeKey(key::ShiftF(n)));
    EXPECT_EQ(ReadInput(card.link, 768, n), 1);
    EXPECT_TRUE(panel.TakeKey(key::ShiftF(n)));
    EXPECT_EQ(ReadInput(card.link, 768, n), 0);
  }
  EXPECT_TRUE(panel.TakeKey(key::ShiftF(4)));
  // Input 4 alone reads 8, so input n is bit n-1: 1 << 3 = 8.
  EXPECT_EQ(ReadInputs(card.link, 768), 8);
  // Keys the station reads, and others, pass by untouched.
  for (const std::string& other : {key::F(1), key::F(10), std::string("1"), key::kEscape,
                                   key::ShiftF(7), key::ShiftF(10), key::kUp, std::string()}) {
    // Keys the panel doesn't use return false. That includes Shift-F7, Shift-F10 and the empty
    // string, and none of them touch the inputs.
    EXPECT_FALSE(panel.TakeKey(other));
  }
  EXPECT_EQ(ReadInputs(card.link, 768), 8);
}

TEST(CardPanelRefresh, IdlePanelAsksForNothingAndChangesShowWithinATenth) {
  Card card;
  CardPanel panel(card.sim, card.clock);
  Grid cells(Screen::kRows * kCardPanelWidth);
  // A panel never drawn is changed at once, and NextRefresh 0 means look now.
  EXPECT_TRUE(panel.Changed()) << "never drawn";
  EXPECT_EQ(panel.NextRefresh(), 0);
  panel.Draw(cells);
  EXPECT_EQ(RowText(cells, 16), " │ 1· S-F1   2· S-F2   3· S-F3   │  ");
  card.clock.Advance(60);
  // After a draw, 60 idle seconds bring no change, and a negative NextRefresh asks for no look at
  // all.
  EXPECT_FALSE(panel.Changed());
  EXPECT_LT(panel.NextRefresh(), 0) << "an idle card needs no refresh";

  panel.TakeKey(key::ShiftF(2));
  // Because the last draw was long ago, the change shows at once.
  EXPECT_TRUE(panel.Changed());
  panel.Draw(cells);
  EXPECT_EQ(RowText(cells, 16), " │ 1· S-F1   2■ S-F2   3· S-F3   │  ");
  panel.TakeKey(key::ShiftF(2));
  // Switching back right after a draw waits out the refresh time. NextRefresh says exactly when to
  // look.
  EXPECT_FALSE(panel.Changed()) << "drawn just now";
  EXPECT_NEAR(panel.NextRefresh(), kCardPanelRefresh, 1e-6);
  card.clock.Advance(kCardPanelRefresh);
  EXPECT_TRUE(panel.Changed());
  panel.Draw(cells);
  EXPECT_EQ(RowText(cells, 16), " │ 1· S-F1   2· S-F2   3· S-F3   │  ");
  EXPECT_LT(panel.NextRefresh(), 0);
}

// A front end that looks every 20 ms, drawing when told, through a one-second move.
TEST(CardPanelRefresh, MoveRefreshesAtMostTenTimesASecondAndThenRests) {
  Card card;
  CardPanel panel(card.sim, card.clock);
  Grid cells(Screen::kRows * kCardPanelWidth);
  panel.Draw(cells);
  card.Send(1, kFast);
  // 0xBE, 0x2F is 12222 steps, low byte first; at kFast's 12222 Hz that takes one second.
  card.Send(1, {'N', 0xBE, 0x2F, 'G'});  // 12222 steps: one second
  int draws = 0;
  std::vector<std::string> states;
  // 50 ticks of 20 ms cover the second. Drawing only when told must give roughly one draw per
  // refresh time, 8 to 11 in all.
  for (int tick = 0; tick < 50; ++tick) {
    card.clock.Advance(0.02);
    EXPECT_GE(panel.NextRefresh(), 0) << "at " << tick;
    if (!panel.Changed()) continue;
    panel.Draw(cells);
    ++draws;
    states.push_back(RowText(cells, 4));
  }
  EXPECT_GE(draws, 8);
  EXPECT_LE(draws, 11);
  EXPECT_EQ(states.front(), " │ STATE        RUN 9%     READY │  ");
  // A further 0.2 s is enough to see the move's end drawn. After that the panel rests.
  card.clock.Advance(0.2);
  if (panel.Changed()) panel.Draw(cells);  // unless the loop drew the end already
  EXPECT_EQ(RowText(cells, 3), " │ POSITION      12222         0 │  ");
  EXPECT_EQ(RowText(cells, 4), " │ STATE         READY     READY │  ");
  EXPECT_LT(panel.NextRefresh(), 0);
  EXPECT_FALSE(panel.Changed());
}

// A program that runs without moving changes the card by itself, only when looked
// at: the panel keeps looking while it runs, and rests once it has shown the end.
TEST(CardPanelRefresh, ARunningProgramIsFollowedUntilItsEnd) {
  Card card;
  card.clock.SetStep(0);
  CardPanel panel(card.sim, card.clock);
  Grid cells(Screen::kRows * kCardPanelWidth);
  card.Send(1, {'E', 0, 4, '+', '-', 'L', 80, 0});  // 243 steps of the processor
  card.clock.Advance(0.1);
  panel.Draw(cells);
  card.Send(1, {'R', 0});
  int draws = 0;
  // The run never moves an axis, yet the panel must keep NextRefresh non-negative until the row
  // shows the program ended. It draws at least three times on the way.
  for (int tick = 0; tick < 20; ++tick) {
    card.clock.Advance(0.02);
    EXPECT_GE(panel.NextRefresh(), 0) << "at " << tick;
    if (!panel.Changed()) continue;
    panel.Draw(cells);
    ++draws;
    if (RowText(cells, 11) == " │ A ENDED AFTER ITS LAST BYTE   │  ") break;
  }
  EXPECT_GE(draws, 3);
  EXPECT_EQ(RowText(cells, 11), " │ A ENDED AFTER ITS LAST BYTE   │  ");
  EXPECT_LT(panel.NextRefresh(), 0);
  EXPECT_FALSE(panel.Changed());
}

// A move too slow to show anything new within a refresh time: the front end is not
// told to look again at once, over and over, while nothing changes.
TEST(CardPanelRefresh, SlowMoveIsLookedAtATenthApart) {
  Card card;
  CardPanel panel(card.sim, card.clock);
  Grid cells(Screen::kRows * kCardPanelWidth);
  // Nothing shows for the first refresh time. After the second the first step is drawn.
  // NextRefresh stays one refresh time apart throughout, not 0.
  card.Send(1, {'M', 0, 'F', 255, 'N', 0xE8, 0x03, 'G'});  // 5.3 Hz, 1000 steps
  card.clock.Advance(0.01);
  ASSERT_TRUE(panel.Changed());
  panel.Draw(cells);
  EXPECT_EQ(RowText(cells, 3), " │ POSITION          0         0 │  ");
  card.clock.Advance(kCardPanelRefresh + 0.01);
  EXPECT_FALSE(panel.Changed()) << "no step yet";
  EXPECT_NEAR(panel.NextRefresh(), kCardPanelRefresh, 1e-6);
  card.clock.Advance(kCardPanelRefresh);
  EXPECT_TRUE(panel.Changed()) << "the first step";
  panel.Draw(cells);
  EXPECT_EQ(RowText(cells, 3), " │ POSITION          1         0 │  ");
  EXPECT_NEAR(panel.NextRefresh(), kCardPanelRefresh, 1e-6);
  // A change while it waits shows as soon as the refresh time since the draw allows.
  card.clock.Advance(kCardPanelRefresh + 0.01);
  EXPECT_FALSE(panel.Changed());
  // A key while waiting is shown at once, because more than one refresh time has passed since the
  // draw.
  panel.TakeKey(key::ShiftF(1));
  EXPECT_EQ(panel.NextRefresh(), 0);
  EXPECT_TRUE(panel.Changed());
}

// Each way the card's state changes while nothing moves is drawn within a tenth: the
// panel must not take an idle card for unchanged.
TEST(CardPanelRefresh, EveryChangeOfAnIdleCardIsDrawn) {
  const struct {
    const char* what;
    std::function<void(Card&)> before_draw;
    std::function<void(Card&)> change;
  } cases[] = {
      {"outputs written", nullptr, [](Card& c) { c.sim.Out(0x300 + port::kOutputs, 0x21); }},
      {"a command taken", nullptr,
       [](Card& c) {
         // A plain command changes the card's list of last commands.
         c.Send(1, {'A', 10});
       }},
      {"a program byte stored",
       [](Card& c) {
         // E 0 2 opens a two-byte download before the draw. The A 10 sent after it is then stored
         // as program bytes, not taken as a command.
         c.Send(2, {'E', 0, 2});
       },
       [](Card& c) {
         c.Send(2, {'A', 10});
       }},
      {"an axis taken away", nullptr, [](Card& c) { c.sim.SetFitted(FittedAxes::kA); }},
      {"an input switched on", nullptr, [](Card& c) { c.sim.SetInput(3, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Card card;
    CardPanel panel(card.sim, card.clock);
    Grid cells(Screen::kRows * kCardPanelWidth);
    if (c.before_draw) c.before_draw(card);
    panel.Draw(cells);
    const CardView drawn = card.sim.View();
    card.clock.Advance(0.04);  // a program's bytes come within the card's download gap
    c.change(card);
    // This guards each case: if it changed nothing, the Changed check below would prove nothing.
    ASSERT_FALSE(card.sim.View() == drawn) << "the case changes nothing";
    EXPECT_GE(panel.NextRefresh(), 0);
    // Together with the earlier 0.04, this brings the clock exactly one refresh time past the
    // draw, the latest a change may wait.
    card.clock.Advance(kCardPanelRefresh - 0.04);
    EXPECT_TRUE(panel.Changed());
  }
}

}  // namespace
}  // namespace tqr
