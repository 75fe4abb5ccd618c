// A program downloaded to the simulated card and started there runs by itself: the
// card's panel beside the station follows it to its end.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "station_steps.h"
#include "support/test_station.h"
#include "tmux_session.h"

namespace tqr::e2e {
namespace {

// The figure in axis A's column of the panel's POSITION row, or "".
std::string PositionOfA(const std::string& screen) {
  const std::string label = "│ POSITION ";
  const size_t at = screen.find(label);
  if (at == std::string::npos) return "";
  // The row: label column of ten, then axis A's nine columns.
  const std::string row = screen.substr(at + label.size() - 1, 21);
  const size_t first = row.find_first_not_of(' ', 10);
  return first == std::string::npos ? "" : row.substr(first, 19 - first);
}

void AnswerOptionMenuQuestion(const TmuxSession& tmux, const std::string& key,
                              const std::string& question) {
  tmux.Send(key);
  ASSERT_TRUE(tmux.WaitFor(question)) << tmux.Screen();
  tmux.Type("a");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitGone(question)) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("F7-PROG RUN")) << tmux.Screen();
}

TEST(CardProgramE2e, ADownloadedProgramRunsOnTheCardAndEndsThere) {
  testing::TempDir dir;
  // At the speeds of the start-up reset (1018 Hz) the moves take 2 s and 1 s.
  WriteProgramFile(dir.path(), "MOVES.TQ7", {{"NUM", "2000"}, {"GO"}, {"NUM", "1000"}, {"GO"}});
  TmuxSession tmux("card-program", TQR_SIM_BINARY, dir.path(),
                   PaneOptions{.width = 120, .height = 25, .term = "tmux-256color", .env = {}});
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "MOVES", "│ 4  GO"));
  ASSERT_TRUE(tmux.WaitFor("│ A NO PROGRAM")) << tmux.Screen();

  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(
      AnswerOptionMenuQuestion(tmux, "F5", "SEND PROGRAM TO AXIS A OR AXIS B:? "));
  ASSERT_TRUE(tmux.WaitFor("│ A 8 BYTES HELD, NOT STARTED")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("│ POSITION          0         0 │"), std::string::npos)
      << "nothing moves before R: " << tmux.Screen();

  ASSERT_NO_FATAL_FAILURE(
      AnswerOptionMenuQuestion(tmux, "F7", "EXECUTE PROGRAM TO AXIS A OR AXIS B:? "));
  ASSERT_TRUE(tmux.WaitFor("│ A RUNS AT LINE 2: GO")) << tmux.Screen();
  // The position counts up while the station waits in its option menu.
  std::set<std::string> positions;
  WaitUntil(
      [&] {
        const std::string position = PositionOfA(tmux.Screen());
        if (!position.empty()) positions.insert(position);
        return positions.size() >= 4;
      },
      3.0);
  EXPECT_GE(positions.size(), 4u) << "the position stood still: " << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("│ A RUNS AT LINE 4: GO")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("│ A ENDED AFTER ITS LAST BYTE")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("│ POSITION       3000         0 │")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("│ STATE         READY     READY │")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("OPTION MENU"), std::string::npos) << tmux.Screen();

  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  QuitWithF10(tmux);
}

}  // namespace
// A line the card cannot run is named before the download, and the panel names the
// line the card halts at.
TEST(CardProgramE2e, TheCardHaltsAtTheLineF5NamedFirst) {
  testing::TempDir dir;
  WriteProgramFile(dir.path(), "HALTS.TQ7",
                   {{"NUM", "500"}, {"GO"}, {"OUT", "000101"}, {"GO"}, {"QUIT"}});
  TmuxSession tmux("card-halts", TQR_SIM_BINARY, dir.path(),
                   PaneOptions{.width = 120, .height = 25, .term = "tmux-256color", .env = {}});
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "HALTS", "│ 5  QUIT"));
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F5");
  ASSERT_TRUE(tmux.WaitFor("SEND PROGRAM TO AXIS A OR AXIS B:? ")) << tmux.Screen();
  tmux.Type("a");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("CARD FINDINGS AT LINE 3")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("SEND ALL THE SAME (Y/N)")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("│ A NO PROGRAM"), std::string::npos) << "nothing sent yet";
  tmux.Type("y");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("│ A 9 BYTES HELD, NOT STARTED")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("F7-PROG RUN")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(
      AnswerOptionMenuQuestion(tmux, "F7", "EXECUTE PROGRAM TO AXIS A OR AXIS B:? "));
  ASSERT_TRUE(tmux.WaitFor("│ A HALTED AT LINE 3: OUT", 5)) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("│ POSITION        500         0 │")) << tmux.Screen();
}

}  // namespace tqr::e2e
