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

// F10 from main mode: the station ends with status 0.
inline void QuitWithF10(const TmuxSession& tmux) {
  tmux.Send("F10");
  EXPECT_TRUE(tmux.WaitDead()) << tmux.Screen();
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

}  // namespace tqr::e2e
