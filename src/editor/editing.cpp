#include "editor/editing.h"

#include <algorithm>
#include <string>

#include "console/keys.h"
#include "editor/dialogs.h"
#include "program/jump_follow.h"
#include "station/frame.h"
#include "station/list_view.h"
#include "station/program_changes.h"

namespace tqr {
namespace {

bool LeavesMode(const std::string& key) {
  return key == key::kEscape || key == key::kEnter;
}

// Waits for a command key, Esc or Enter; every other key is dropped. Returns the
// command's dialog, or nullptr for Esc and Enter.
const EntryDialog* WaitForCommand(Station& st) {
  for (;;) {
    const std::string key = st.console.ReadKey();
    if (key.empty()) {
      st.console.Idle();
      continue;
    }
    if (LeavesMode(key)) return nullptr;
    if (const EntryDialog* dialog = DialogForKey(key)) return dialog;
  }
}

// A full table has no room for one more line: shifting or appending would push
// line 1000 out of the table, so the mode refuses and ends instead.
void RefuseFullTable(Station& st) {
  ShowKeyMessage(st, "PROGRAM FULL - 1000 LINES");
  st.CurrentLine = std::min(st.CurrentLine, static_cast<float>(kMaxProgramLines));
  RedrawScreen(st);
}

void LeaveAddMode(Station& st) {
  const int count = LineCount(st.ProgramTable);
  if (st.CurrentLine > count) st.CurrentLine = count == 0 ? 1 : static_cast<float>(count);
  RedrawScreen(st);
}

// The lines one insert or add session wrote, as one step to undo.
struct Session {
  explicit Session(const Station& st) : recorder(st) {}
  ChangeRecorder recorder;
  int first = 0;  // the first line written, 0 before any
  int lines = 0;
  int followed = 0;  // jumps renumbered meanwhile

  void Wrote(int line) {
    if (lines++ == 0) first = line;
  }
  void End(Station& st, std::string_view verb) {
    if (lines == 0) return;
    recorder.Record(st, std::string(verb) + " " + LinesText(first, lines),
                    {.at = first, .added = lines});
    ShowMessage(st, JumpsFollowedText(followed));
  }
};

}  // namespace

Next InsertMode(Station& st) {
  ProgramTable& table = st.ProgramTable;
  Session session(st);
  for (;;) {
    ShowModeLine(st, kBrightWhite, "INSERT MODE   ", "INSERT MODE     ");
    const int count = LineCount(table);
    if (count >= kMaxProgramLines) {
      RefuseFullTable(st);
      session.End(st, "INSERT");
      return Next::Stay;
    }
    // A current line past the line behind the program (after a run that jumped
    // there) would leave a gap that hides the new line from the program.
    st.CurrentLine = std::clamp(st.CurrentLine, 1.0f, static_cast<float>(count + 1));
    const int current = static_cast<int>(st.CurrentLine);
    for (int r = count; r >= current; --r) table[r + 1] = table[r];
    table[current] = ProgramLine{};
    DrawProgramList(st);
    const EntryDialog* dialog = WaitForCommand(st);
    if (dialog == nullptr) {
      RemoveLine(st);  // the blank line opened above
      session.End(st, "INSERT");
      return Next::Stay;
    }
    AdvanceWindowRow(st);
    if (RunEntryDialog(st, *dialog) == DialogEnd::kCompleted) {
      session.Wrote(current);
      session.followed += FollowInsertedLines(table, current, 1, count);
    }
  }
}

Next AddMode(Station& st) {
  ShowModeLine(st, kLightCyan, "ADD MODE       ", "ADD MODE     ");
  const int count = LineCount(st.ProgramTable);
  if (count >= kMaxProgramLines) {
    RefuseFullTable(st);
    return Next::Stay;
  }
  st.WindowRow = static_cast<float>(std::clamp(count + 1, 1, kListRows));
  st.CurrentLine = static_cast<float>(count + 1);
  DrawProgramList(st);
  Session session(st);
  for (;;) {
    const EntryDialog* dialog = WaitForCommand(st);
    if (dialog == nullptr) break;
    if (st.CurrentLine > kMaxProgramLines) {  // line 1000 was just filled
      RefuseFullTable(st);
      session.End(st, "ADD");
      return Next::Stay;
    }
    AdvanceWindowRow(st);
    const int line = static_cast<int>(st.CurrentLine);
    if (RunEntryDialog(st, *dialog) == DialogEnd::kCompleted) session.Wrote(line);
    DrawProgramList(st);
  }
  LeaveAddMode(st);
  session.End(st, "ADD");
  return Next::Stay;
}

void DeleteLine(Station& st) {
  const int count = LineCount(st.ProgramTable);
  const int current = TableRow(st.CurrentLine);
  ChangeRecorder recorder(st);
  RemoveLine(st);
  const int followed =
      current >= 1 && current <= count ? FollowDeletedLine(st.ProgramTable, current, count) : 0;
  if (followed > 0) DrawProgramList(st);
  recorder.Record(st, "DELETE LINE " + std::to_string(current), {.at = current, .removed = 1});
  ShowMessage(st, JumpsFollowedText(followed));
}

Next EditLine(Station& st) {
  const int line = TableRow(st.CurrentLine);
  if (line == 0) return Next::Stay;
  const Op op = LineOp(st.ProgramTable[line]);
  if (op == Op::kUnknown) return Next::Stay;  // an empty line or one no dialog knows
  ChangeRecorder recorder(st);
  EditEntryDialog(st, EntryDialogs()[Index(op)]);
  DrawProgramList(st);
  recorder.Record(st, "EDIT LINE " + std::to_string(line), {.at = line});
  return Next::Stay;
}

void RemoveLine(Station& st) {
  ProgramTable& table = st.ProgramTable;
  // Only a line of the table can be removed; any other current line changes nothing.
  if (const int current = TableRow(st.CurrentLine)) {
    for (int r = current; r < kMaxProgramLines; ++r) table[r] = table[r + 1];
    table[kMaxProgramLines] = ProgramLine{};
  }
  RedrawScreen(st);
}

}  // namespace tqr
