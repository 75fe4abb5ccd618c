#pragma once
// Helpers shared by the editor's behaviour tests.

#include <string>
#include <vector>

#include "console/screen.h"
#include "editor/editing.h"
#include "program/program_table.h"
#include "station/frame.h"
#include "support/test_station.h"

namespace tqr::testing {

// The text inside the dialog box on `row` (columns 3 to 48), trailing blanks dropped.
inline std::string Inside(const Screen& screen, int row) {
  std::string text = screen.RowText(row).substr(2, 46);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Rows 19 to 24, where the function-key box or the dialog box stands.
inline std::string BottomBox(const Screen& screen) {
  std::string text;
  for (int row = 19; row <= 24; ++row) text += screen.RowText(row).substr(0, 52) + "\n";
  return text;
}

// Whether the main-mode function keys are shown at rows 19 to 24.
inline bool MainKeysShown(const Screen& screen) {
  return screen.RowText(20).substr(1, 15) == " F1 - INSERT   " &&
         screen.RowText(22).substr(33, 15) == " F9 - QUIT     ";
}

// Line n of a test program: NUM <n> with the comment "line <n>".
inline ProgramLine Numbered(int n) {
  return ProgramLine{"NUM", std::to_string(n), "", "line " + std::to_string(n), ""};
}

inline void FillProgram(ProgramTable& table, int n) {
  for (int i = 1; i <= n; ++i) table[i] = Numbered(i);
}

// A station showing a program of `lines` numbered lines, ready for an editing mode.
// A mode stopped by the end of its keys cannot be resumed: each stage of a test
// scripts a fresh editor with all the keys up to that stage.
struct Editor {
  explicit Editor(int lines = 0, int current = 1, int window_row = 1) {
    FillProgram(t.st.ProgramTable, lines);
    t.st.CurrentLine = static_cast<float>(current);
    t.st.WindowRow = static_cast<float>(window_row);
    RedrawScreen(t.st);
  }
  // Queues a key and then the answers, each followed by Enter.
  Editor& Script(const std::string& key, const std::vector<std::string>& answers = {}) {
    t.console.Key(key);
    for (const std::string& answer : answers) t.console.Line(answer);
    return *this;
  }
  // Runs a mode until it returns (false) or the keys run out (true).
  bool Add() {
    return t.RunUntilIdle([&] { next = AddMode(t.st); });
  }
  bool Insert() {
    return t.RunUntilIdle([&] { next = InsertMode(t.st); });
  }
  const ProgramLine& Line(int n) const { return t.st.ProgramTable[n]; }
  int Count() const { return LineCount(t.st.ProgramTable); }

  TestStation t;
  Next next = Next::MainMode;  // what the mode returned
};

}  // namespace tqr::testing
