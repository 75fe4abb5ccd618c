// Jumps that follow their lines when lines are inserted or deleted.
#include "program/jump_follow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tqr {
namespace {

// Jumps of every kind, one past the end, one fractional and one text.
const std::vector<ProgramLine> kProgram = {
    {"GOTO", "3"},  {"LOOP", "4", "5"}, {"INPT", "101010", "5"}, {"UNTL", "0X0X0X", "2"},
    {"NUM", "400"}, {"GOTO", "20"},     {"GOTO", "2.5"},         {"GOTO", "ABC"},
};

ProgramTable Program() {
  ProgramTable table;
  for (size_t i = 0; i < kProgram.size(); ++i) table[static_cast<int>(i) + 1] = kProgram[i];
  return table;
}

// The program as "MNEMONIC P1 P2" rows; "!" marks a jump whose line was deleted.
std::vector<std::string> Rows(const ProgramTable& table) {
  std::vector<std::string> rows;
  for (int n = 1; n <= LineCount(table); ++n) {
    const ProgramLine& line = table[n];
    std::string row = line.Mnemonic + " " + line.Param1;
    if (!line.Param2.empty()) row += " " + line.Param2;
    rows.push_back(row + (line.TargetDeleted ? "!" : ""));
  }
  return rows;
}

// A line inserted or deleted at `at`: how many jumps followed, and the program after.
struct Case {
  int at;
  int followed;
  std::vector<std::string> rows;
};

TEST(JumpFollow, InsertingALine) {
  const Case cases[] = {
      // Above every target: all jumps within the program move, LOOP's count stays.
      {.at = 1,
       .followed = 4,
       .rows = {"WAIT 1", "GOTO 4", "LOOP 5 5", "INPT 101010 6", "UNTL 0X0X0X 3", "NUM 400",
                "GOTO 20", "GOTO 2.5", "GOTO ABC"}},
      // At a target: the jump follows the line that moved down.
      {.at = 3,
       .followed = 3,
       .rows = {"GOTO 4", "LOOP 5 5", "WAIT 1", "INPT 101010 6", "UNTL 0X0X0X 2", "NUM 400",
                "GOTO 20", "GOTO 2.5", "GOTO ABC"}},
      // Below every target: nothing moves.
      {.at = 6,
       .followed = 0,
       .rows = {"GOTO 3", "LOOP 4 5", "INPT 101010 5", "UNTL 0X0X0X 2", "NUM 400", "WAIT 1",
                "GOTO 20", "GOTO 2.5", "GOTO ABC"}},
  };
  for (const Case& c : cases) {
    ProgramTable table = Program();
    const int lines = LineCount(table);
    for (int r = lines; r >= c.at; --r) table[r + 1] = table[r];
    table[c.at] = ProgramLine{"WAIT", "1"};
    EXPECT_EQ(FollowInsertedLines(table, c.at, 1, lines), c.followed) << c.at;
    EXPECT_EQ(Rows(table), c.rows) << c.at;
  }
}

TEST(JumpFollow, DeletingALine) {
  const Case cases[] = {
      {.at = 1,
       .followed = 3,
       .rows = {"LOOP 3 5", "INPT 101010 4", "UNTL 0X0X0X 1", "NUM 400", "GOTO 20", "GOTO 2.5",
                "GOTO ABC"}},
      // The target of GOTO 3 goes: it keeps its number and is marked.
      {.at = 3,
       .followed = 1,
       .rows = {"GOTO 3!", "LOOP 3 5", "UNTL 0X0X0X 2", "NUM 400", "GOTO 20", "GOTO 2.5",
                "GOTO ABC"}},
      {.at = 5,
       .followed = 0,
       .rows = {"GOTO 3", "LOOP 4 5", "INPT 101010 5!", "UNTL 0X0X0X 2", "GOTO 20", "GOTO 2.5",
                "GOTO ABC"}},
  };
  for (const Case& c : cases) {
    ProgramTable table = Program();
    const int lines = LineCount(table);
    for (int r = c.at; r < kMaxProgramLines; ++r) table[r] = table[r + 1];
    EXPECT_EQ(FollowDeletedLine(table, c.at, lines), c.followed) << c.at;
    EXPECT_EQ(Rows(table), c.rows) << c.at;
  }
}

TEST(JumpFollow, MessageCountsTheJumps) {
  EXPECT_EQ(JumpsFollowedText(0), "");
  EXPECT_EQ(JumpsFollowedText(1), "1 JUMP FOLLOWED ITS LINE");
  EXPECT_EQ(JumpsFollowedText(2), "2 JUMPS FOLLOWED THEIR LINES");
}

}  // namespace
}  // namespace tqr
