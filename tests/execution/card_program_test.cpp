// Programs the station downloads, run by the simulated card on its own clock after
// "R": in the byte form the download gives them, as far as that form allows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/axis_parameters.h"
#include "board/clock.h"
#include "board/motion.h"
#include "sim/simulated_board.h"
#include "execution/download.h"
#include "execution/program_lines.h"

namespace tqr {
namespace {

using testing::Line;
using Program = std::vector<Line>;

constexpr float kBase = 768;

// A card whose time moves (almost) only when the test moves it.
struct HeldPrograms {
  // Downloads `lines` to `axis` as option-menu F5 does, then waits the pause after it.
  void Download(int axis, const Program& lines) {
    auto table = std::make_unique<ProgramTable>();
    testing::Fill(*table, lines);
    DownloadProgram(link, kBase, static_cast<float>(axis), *table, NumberLines(*table));
    clock.Advance(0.1);
  }
  // "R" 0, as option-menu F7 sends it; the program's time counts from here.
  void Start(int axis) {
    RunProgram(link, kBase, static_cast<float>(axis));
    started = clock.Peek();
  }
  // What axis `axis` shows `seconds` after the start.
  CardAxisView At(double seconds, int axis = 1) {
    clock.Advance(started + seconds - clock.Peek());
    return card.View().axes[axis - 1];
  }
  // Steps the fresh card's axis runs in `seconds`.
  double Steps(double seconds) const { return seconds * card.StepRate(1); }

  FakeClock clock{1e-6, 0};  // a read moves it a microsecond, so every wait ends
  SimulatedBoard card{clock};
  BoardLink link{card, clock};
  double started = 0;
};

// A look at the axis some time after "R", with bytes the PC sends just before it.
struct Look {
  double after;  // seconds
  ProgramRun run;
  int offset;
  std::string shown;  // the command carried out while running; the reason when halted
  long low, high;     // the position lies between them
  bool moving = false;
  std::vector<uint8_t> pc_sends = {};
};

// At the fresh card's 1358 Hz, 679 steps take half a second and 100 steps 74 ms.
struct Case {
  const char* what;
  Program program;
  std::vector<Look> looks;
};

const Case kCases[] = {
    {"ACCL, NUM, GO, GO: the second move waits for the first",
     {{"ACCL", "10"}, {"NUM", "679"}, {"GO"}, {"GO"}},
     {{0.25, ProgramRun::kRunning, 5, "G", 300, 380, true},
      {0.4995, ProgramRun::kRunning, 5, "G", 670, 678, true},
      {0.75, ProgramRun::kRunning, 6, "G", 980, 1060, true},
      {2, ProgramRun::kEnded, 7, "", 1358, 1358}}},
    {"a LOOP of moves runs its body once more than its count",
     {{"NUM", "100"}, {"GO"}, {"LOOP", "2", "3"}},
     {{2, ProgramRun::kEnded, 7, "", 400, 400}}},
    {"nested LOOPs, each with its own counter",
     {{"NUM", "10"}, {"GO"}, {"LOOP", "2", "2"}, {"LOOP", "1", "1"}, {"DIR-"}, {"GO"}},
     {{2, ProgramRun::kEnded, 12, "", 50, 50}}},
    {"a GOTO loop stopped by Q from the PC",
     {{"NUM", "100"}, {"GO"}, {"GOTO", "2"}},
     // Each turn is a move and the loop command, 75 ms.
     {{0.33, ProgramRun::kRunning, 3, "G", 401, 499, true},
      {0.35, ProgramRun::kStopped, 3, "", 430, 499, false, {'Q'}},
      {5, ProgramRun::kStopped, 3, "", 430, 499}}},
    {"the program's own QUIT",
     {{"NUM", "100"}, {"GO"}, {"QUIT"}, {"GO"}},
     {{2, ProgramRun::kQuit, 4, "", 100, 100}}},
    {"running past the last byte ends it; lines that take no memory are skipped",
     {{"NUM", "50"}, {"FNSH"}, {"DIR-"}, {"AXIS", "A"}, {"GO"}},
     {{0.01, ProgramRun::kRunning, 4, "G", -14, -1, true},
      {2, ProgramRun::kEnded, 5, "", -50, -50}}},
    {"halts at OUT",
     {{"NUM", "10"}, {"GO"}, {"OUT", "1XXXX0"}, {"GO"}},
     {{2, ProgramRun::kHalted, 4, "O", 10, 10}}},
    {"halts at INPT",
     {{"NUM", "10"}, {"GO"}, {"INPT", "XXXXX1", "1"}, {"GO"}},
     {{2, ProgramRun::kHalted, 4, "I", 10, 10}}},
    {"halts at WAIT, sent as E",
     {{"ACCL", "5"}, {"WAIT", "1"}, {"GO"}},
     {{2, ProgramRun::kHalted, 2, "E", 0, 0}}},
    {"halts at UNTL, sent as E",
     {{"UNTL", "000001", "1"}, {"NUM", "10"}, {"GO"}},
     {{2, ProgramRun::kHalted, 0, "E", 0, 0}}},
    {"a second R starts again from offset 0 with fresh counters",
     {{"NUM", "100"}, {"GO"}, {"LOOP", "2", "3"}},
     // R during the second move: that move ends, then four moves more.
     {{0.12, ProgramRun::kRunning, 0, "", 100, 200, true, {'R', 0}},
      {3, ProgramRun::kEnded, 7, "", 600, 600}}},
    {"a download while the program runs stops it and its move",
     {{"NUM", "1000"}, {"GO"}},
     {{0.2, ProgramRun::kNotStarted, 0, "", 250, 290, false, {'E', 0, 0, 'G'}},
      {3, ProgramRun::kNotStarted, 0, "", 250, 290}}},
};

TEST(ProgramOnTheCard, RunsAsTheStationDownloadedIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    HeldPrograms card;
    card.Download(1, c.program);
    EXPECT_EQ(card.card.View().axes[0].program.run, ProgramRun::kNotStarted);
    card.Start(1);
    for (const Look& look : c.looks) {
      SCOPED_TRACE("at " + std::to_string(look.after) + " s");
      card.At(look.after);
      for (uint8_t byte : look.pc_sends) SendNumber(card.link, kBase, 1, byte, 1);
      const CardAxisView axis = card.At(look.after);
      EXPECT_EQ(axis.program.run, look.run);
      EXPECT_EQ(axis.program.offset, look.offset);
      const std::string& shown =
          look.run == ProgramRun::kHalted ? axis.program.reason : axis.program.command;
      EXPECT_EQ(shown, look.shown);
      EXPECT_GE(axis.position, look.low);
      EXPECT_LE(axis.position, look.high);
      EXPECT_EQ(axis.moving, look.moving);
    }
  }
}

// Each stored command does what the same command from the PC does.
TEST(ProgramOnTheCard, CarriesOutEachCommandAsFromThePC) {
  const Program program = {{"ACCL", "20"}, {"DECL", "30"}, {"BASE", "2000"}, {"MAX", "8000"},
                           {"DIR-"},       {"NUM", "300"}, {"GO"},           {"HOME", "1"},
                           {"POS", "50"},  {"GO"},         {"SETZ"},         {"NUM", "7"},
                           {"DIR+"},       {"GO"}};
  HeldPrograms run;
  run.Download(2, program);
  run.Start(2);
  const CardAxisView ran = run.At(5, 2);
  ASSERT_EQ(ran.program.run, ProgramRun::kEnded);

  // The same lines from the PC, each once the axis is ready, as the host run sends them.
  HeldPrograms pc;
  BoardLink& link = pc.link;
  SetAcceleration(link, kBase, 2, 20);
  SetDeceleration(link, kBase, 2, 30);
  SetSpeeds(link, kBase, 2, 2000, 5000);
  SetSpeeds(link, kBase, 2, 2000, 8000);
  SetDirectionMinus(link, kBase, 2);
  SetIndexCount(link, kBase, 2, 300);
  StartIndex(link, kBase, 2);
  pc.clock.Advance(1);
  Home(link, kBase, 2, 1);
  pc.clock.Advance(1);
  SetPosition(link, kBase, 2, 50);
  StartIndex(link, kBase, 2);
  pc.clock.Advance(1);
  ZeroPosition(link, kBase, 2);
  SetIndexCount(link, kBase, 2, 7);
  SetDirectionPlus(link, kBase, 2);
  StartIndex(link, kBase, 2);
  pc.clock.Advance(1);
  CardAxisView sent = pc.card.View().axes[1];
  EXPECT_EQ(pc.card.Axis(2).home_type, 1);
  EXPECT_EQ(run.card.Axis(2).home_type, 1);
  EXPECT_EQ(run.card.Axis(2).position_to_move_to, 50);
  EXPECT_EQ(sent.position, 7);
  // Only how the program came and went differs.
  sent.program_bytes = ran.program_bytes;
  sent.started = ran.started;
  sent.program = ran.program;
  EXPECT_EQ(ran, sent);
  EXPECT_EQ(ran.acceleration, 20);
  EXPECT_EQ(ran.max_hz, sent.max_hz);
  EXPECT_EQ(run.card.Axis(1).commands.size(), 0u) << "axis A heard nothing";
}

TEST(ProgramOnTheCard, BothAxesRunTheirOwnProgramsAtOnce) {
  HeldPrograms card;
  card.Download(1, {{"NUM", "679"}, {"GO"}, {"GO"}});
  card.Download(2, {{"DIR-"}, {"NUM", "300"}, {"GO"}, {"LOOP", "3", "2"}});
  card.Start(1);
  RunProgram(card.link, kBase, 2);
  const CardAxisView a = card.At(0.25, 1);
  const CardAxisView b = card.card.View().axes[1];
  EXPECT_TRUE(a.moving);
  EXPECT_TRUE(b.moving);
  EXPECT_GT(a.position, 300);
  EXPECT_LT(b.position, -300);
  EXPECT_EQ(a.program.offset, 3);
  EXPECT_EQ(b.program.offset, 4);
  const CardAxisView a_end = card.At(3, 1);
  const CardAxisView b_end = card.card.View().axes[1];
  EXPECT_EQ(a_end.position, 1358);
  EXPECT_EQ(b_end.position, -900);
  EXPECT_EQ(a_end.program.run, ProgramRun::kEnded);
  EXPECT_EQ(b_end.program.run, ProgramRun::kEnded);
  EXPECT_EQ(b_end.direction, -1);
  EXPECT_EQ(a_end.direction, +1);
}

}  // namespace
}  // namespace tqr
