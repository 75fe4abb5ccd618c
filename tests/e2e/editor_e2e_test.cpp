// Writing a program in the real station: add mode, then insert mode, in tmux.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/station_steps.h"
#include "e2e/tmux_session.h"

namespace tqr::e2e {
namespace {

// Splits a captured screen into its rows, so a row can be checked by its index; a trailing newline
// adds no empty last row.
std::vector<std::string> Rows(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// The list row of a program line as the pane shows it: line number, mnemonic at
// column 6, parameter at column 11, comment at column 26.
std::string ListRow(const std::string& number, const std::string& mnemonic,
                    const std::string& param, const std::string& comment) {
  // The bar "│" is three bytes but one column, so each resize pads to a byte count of its size
  // plus the wanted column; for example ListRow("1", "ACCL", "10", "FIRST MOVE") gives "│ 1  ACCL
  // 10" padded to byte 27, then the comment. A number past three characters or a mnemonic past
  // four would be cut short by the resizes.
  std::string row = "│ " + number;
  row.resize(std::string("│").size() + 4, ' ');
  row += mnemonic;
  row.resize(std::string("│").size() + 9, ' ');
  row += param;
  row.resize(std::string("│").size() + 24, ' ');
  return row + comment;
}

class EditorE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at once from sharing a directory.
    dir_ =
        std::filesystem::temp_directory_path() / ("tqr7400-e2e-editor-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code form makes a failed removal silent instead of throwing from TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_F(EditorE2e, AddAnAcclLineThenInsertGoAboveIt) {
  TmuxSession tmux("editor", TQR_SIM_BINARY, dir_);
  ASSERT_TRUE(tmux.WaitFor("F1 - INSERT")) << tmux.Screen();

  ASSERT_NO_FATAL_FAILURE(AddAcclLine(tmux, "FIRST MOVE"));

  std::vector<std::string> rows = Rows(tmux.Screen());
  ASSERT_GE(rows.size(), 17u);
  const std::string accl = ListRow("1", "ACCL", "10", "FIRST MOVE");
  EXPECT_EQ(rows[2].substr(0, accl.size()), accl) << tmux.Screen();
  EXPECT_EQ(rows[15].substr(0, 9), "LINE:  1 ");

  tmux.Send("F1");
  ASSERT_TRUE(tmux.WaitFor("INSERT MODE")) << tmux.Screen();
  tmux.Type("G");
  // The dialog's prompt, not the editor menu's "G GO (INDEX)".
  ASSERT_TRUE(tmux.WaitFor("│ GO (INDEX)")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("COMMENTS?")) << tmux.Screen();
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("F1 - INSERT")) << tmux.Screen();
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();

  rows = Rows(tmux.Screen());
  ASSERT_GE(rows.size(), 17u);
  const std::string go = ListRow("1", "GO", "", "");
  const std::string moved = ListRow("2", "ACCL", "10", "FIRST MOVE");
  EXPECT_EQ(rows[2].substr(0, go.size()), go) << tmux.Screen();
  // The 20 columns after the padded row must be blank, so no parameter or comment was drawn there.
  EXPECT_EQ(rows[2].substr(go.size(), 20), std::string(20, ' ')) << "GO has no parameter";
  EXPECT_EQ(rows[3].substr(0, moved.size()), moved) << tmux.Screen();
  EXPECT_EQ(rows[15].substr(0, 9), "LINE:  2 ");

  tmux.Send("F9");
  EXPECT_TRUE(tmux.WaitDead());
}

// Change a value in place, insert above a jump's target (the jump follows), undo that,
// and find a line by a word of it, in the real station.
TEST_F(EditorE2e, EditInPlaceInsertAboveAJumpTargetUndoAndFind) {
  WriteProgramFile(dir_, "JUMPS.TQ7", {{"NUM", "400", "", "STEPS"}, {"GOTO", "3"}, {"GO"}});
  TmuxSession tmux("editor-undo", TQR_SIM_BINARY, dir_);
  ASSERT_NO_FATAL_FAILURE(LoadProgramInMainMode(tmux, "JUMPS", "│ 3  GO"));

  tmux.Type("E");
  ASSERT_TRUE(tmux.WaitFor("NUMBER OF STEPS TO INDEX (1 - 65535)? 400")) << tmux.Screen();
  // Three backspaces clear the prefilled "400" before the new value is typed.
  tmux.Send("BSpace");
  tmux.Send("BSpace");
  tmux.Send("BSpace");
  tmux.Type("500");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("COMMENTS? STEPS")) << tmux.Screen();
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor(ListRow("1", "NUM", "500", "STEPS"))) << tmux.Screen();

  tmux.Send("Down");
  tmux.Send("Down");
  ASSERT_TRUE(tmux.WaitFor("LINE:  3 ")) << tmux.Screen();
  tmux.Send("F1");
  ASSERT_TRUE(tmux.WaitFor("INSERT MODE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(EnterAcclLine(tmux, "ABOVE"));
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("1 JUMP FOLLOWED ITS LINE")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor(ListRow("2", "GOTO", "4", ""))) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor(ListRow("4", "GO", "", ""))) << tmux.Screen();

  // Undoing the insert also puts the jump back to 3, and the inserted line's comment leaves the
  // screen.
  tmux.Type("U");
  ASSERT_TRUE(tmux.WaitFor("UNDONE: INSERT")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor(ListRow("2", "GOTO", "3", ""))) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor(ListRow("3", "GO", "", ""))) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("ABOVE"), std::string::npos) << tmux.Screen();

  tmux.Type("/");
  ASSERT_TRUE(tmux.WaitFor("FIND WHAT")) << tmux.Screen();
  tmux.Type("steps");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("LINE:  1 ")) << tmux.Screen();

  // F9 ends the station here, and WaitDead checks that its pane process has exited.
  tmux.Send("F9");
  EXPECT_TRUE(tmux.WaitDead());
}

}  // namespace
}  // namespace tqr::e2e
