#pragma once
// Steps the tmux tests take on the station again and again. Each step that asserts is
// called inside ASSERT_NO_FATAL_FAILURE.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tmux_session.h"

namespace tqr::e2e {

// Writes the program file `name` in `dir` as the station writes one: each row's five
// fields (missing ones empty) quoted, comma-separated, ending in CR LF.
inline void WriteProgramFile(const std::filesystem::path& dir, const std::string& name,
                             const std::vector<std::vector<std::string>>& rows) {
  std::ofstream file(dir / name, std::ios::binary);
  for (const std::vector<std::string>& row : rows) {
    for (size_t field = 0; field < 5; ++field)
      file << (field ? "," : "") << '"' << (field < row.size() ? row[field] : "") << '"';
    file << "\r\n";
  }
}

// Waits for main mode, then loads the program file `name`.TQ7 with F5; returns once
// `shown` (a row of the list, "│ 3  GOTO") is seen and main mode is back.
inline void LoadProgramInMainMode(const TmuxSession& tmux, const std::string& name,
                                  const std::string& shown) {
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
  tmux.Send("F5");
  ASSERT_TRUE(tmux.WaitFor("PLEASE ENTER THE NAME OF THE PROGRAM?")) << tmux.Screen();
  tmux.Type(name);
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor(shown)) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
}

// In add or insert mode, enters the line ACCL 10 with `comment`; returns once the key
// box is back.
inline void EnterAcclLine(const TmuxSession& tmux, const std::string& comment) {
  tmux.Type("A");
  ASSERT_TRUE(tmux.WaitFor("ACCELERATION (1-127)")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("1-SLOW  127-FAST   ?")) << tmux.Screen();
  tmux.Type("10");
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("COMMENTS?")) << tmux.Screen();
  if (!comment.empty()) tmux.Type(comment);
  tmux.Send("Enter");
  ASSERT_TRUE(tmux.WaitFor("F1 - INSERT")) << tmux.Screen();
}

// From main mode, adds the line ACCL 10 with `comment` and goes back to main mode.
inline void AddAcclLine(const TmuxSession& tmux, const std::string& comment = "") {
  tmux.Send("F2");
  ASSERT_TRUE(tmux.WaitFor("ADD MODE")) << tmux.Screen();
  ASSERT_NO_FATAL_FAILURE(EnterAcclLine(tmux, comment));
  tmux.Send("Escape");
  ASSERT_TRUE(tmux.WaitFor("MAIN MODE")) << tmux.Screen();
}

// From main mode into terminal mode, through the option menu.
inline void EnterTerminalMode(const TmuxSession& tmux) {
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("F1");
  ASSERT_TRUE(tmux.WaitFor("ENTER COMMAND CHOICE:")) << tmux.Screen();
}

// The same on a terminal of type `term`: tmux names no F1 of the Linux console, so
// there the console's own F1 sequence is sent.
inline void EnterTerminalMode(const TmuxSession& tmux, const std::string& term) {
  if (term != "linux") {
    EnterTerminalMode(tmux);
    return;
  }
  tmux.Send("F6");
  ASSERT_TRUE(tmux.WaitFor("OPTION MENU")) << tmux.Screen();
  tmux.Send("\x1b[[A", true);
  ASSERT_TRUE(tmux.WaitFor("ENTER COMMAND CHOICE:")) << tmux.Screen();
}

// Cells of a pane's row (counted from 0) from column `from` (from 0) on, as text.
inline std::string CellsText(const std::vector<std::vector<PaneCell>>& cells, size_t row,
                             size_t from, size_t count) {
  std::string text;
  if (row >= cells.size()) return text;
  for (size_t col = from; col < from + count && col < cells[row].size(); ++col)
    text += cells[row][col].text;
  return text;
}

// Where the station's 80 x 25 cells in `eighty` differ from those in `wide`, and
// anything past column 80 of `eighty`; "" when there is nothing.
inline std::string StationDifference(const TmuxSession& wide, const TmuxSession& eighty) {
  const auto wide_cells = wide.Cells();
  const auto cells = eighty.Cells();
  for (size_t row = 0; row < 25; ++row) {
    const std::string at = "row " + std::to_string(row + 1);
    if (CellsText(cells, row, 0, 80) != CellsText(wide_cells, row, 0, 80))
      return at + ":\n" + CellsText(cells, row, 0, 80) + "\n" + CellsText(wide_cells, row, 0, 80);
    if (!CellsText(cells, row, 80, 100).empty()) return at + ": something past column 80";
    for (size_t col = 0; row < cells.size() && col < cells[row].size() && col < 80; ++col) {
      if (cells[row][col].text == " ") continue;  // an erased blank shows no colours
      const PaneCell& got = cells[row][col];
      const PaneCell& want = wide_cells[row][col];
      if (got.fg != want.fg || got.bg != want.bg)
        return at + ", column " + std::to_string(col + 1) + ": colours " + std::to_string(got.fg) +
               "/" + std::to_string(got.bg) + " beside " + std::to_string(want.fg) + "/" +
               std::to_string(want.bg);
    }
  }
  return "";
}

// F10 from main mode: the station ends with status 0.
inline void QuitWithF10(const TmuxSession& tmux) {
  tmux.Send("F10");
  EXPECT_TRUE(tmux.WaitDead()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

}  // namespace tqr::e2e
