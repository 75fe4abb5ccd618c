#include "shell/main_loops.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "board/detection.h"
#include "console/keys.h"
#include "editor/editing.h"
#include "editor/find.h"
#include "editor/undo.h"
#include "execution/board_execution.h"
#include "execution/download.h"
#include "execution/host_run.h"
#include "execution/preview_screen.h"
#include "files/listing.h"
#include "files/program_files.h"
#include "files/recovery.h"
#include "shell/find_board.h"
#include "station/card_stop.h"
#include "station/frame.h"
#include "station/list_view.h"
#include "station/program_changes.h"
#include "station/run_state.h"
#include "terminal/terminal.h"

namespace tqr {
namespace {

using Operation = Next (*)(Station&);

struct KeyAction {
  std::string key;
  Operation action;
};

// Operations that only move the current line return to the loop.
template <void (*Move)(Station&)>
Next Moving(Station& st) {
  Move(st);
  return Next::Stay;
}

Next ToOptionMenu(Station& st) {
  DrawOptionMenu(st.console);
  return Next::OptionMenu;
}

Next ToMainMode(Station& st) {
  DrawMainMenu(st.console);
  return Next::MainMode;
}

Next Quitting(Station&) {
  return Next::Quit;
}

Next DeletingLine(Station& st) {
  DeleteLine(st);
  return Next::Stay;
}

// Operations that replace the whole program, each one step to undo.
template <Operation Replace>
Next Replacing(Station& st, std::string label) {
  ChangeRecorder recorder(st);
  const Next next = Replace(st);
  recorder.RecordWhole(st, std::move(label));
  return next;
}

Next LoadingProgram(Station& st) {
  return Replacing<LoadProgram>(st, "LOAD");
}

Next ClearingProgram(Station& st) {
  return Replacing<ClearProgram>(st, "CLEAR");
}

// F8 is read by a running program, not here.
const auto kMainModeKeys = std::to_array<KeyAction>({
    {key::F(1), InsertMode},
    {key::F(2), AddMode},
    {key::F(3), DeletingLine},
    {key::F(4), SaveProgram},
    {key::F(5), LoadingProgram},
    {key::F(6), ToOptionMenu},
    {key::F(7), HostRun},
    {key::F(9), Quitting},
    {key::F(10), Quitting},
    {key::kUp, Moving<CursorUp>},
    {"8", Moving<CursorUp>},
    {key::kDown, Moving<CursorDown>},
    {"2", Moving<CursorDown>},
    {key::kPageUp, Moving<PageUp>},
    {key::kPageDown, Moving<PageDown>},
    {"B", ToggleBreakpoint},
    {"b", ToggleBreakpoint},
    {"C", ContinueRun},
    {"c", ContinueRun},
    {"E", EditLine},
    {"e", EditLine},
    {"U", UndoChange},
    {"u", UndoChange},
    {"R", RedoChange},
    {"r", RedoChange},
    {"/", FindText},
    {"N", FindNext},
    {"n", FindNext},
    {"G", GoToLine},
    {"g", GoToLine},
});

const auto kOptionMenuKeys = std::to_array<KeyAction>({
    {key::F(1), RunTerminal},
    {key::F(2), SingleStep},
    {key::F(3), ClearingProgram},
    {key::F(4), PrintListing},
    {key::F(5), SendProgram},
    {key::F(6), ToMainMode},
    {key::F(7), ExecuteOnBoard},
    {key::F(8), ShowPreview},
    {key::F(9), Quitting},
    {key::F(10), Quitting},
    {key::kUp, Moving<CursorUp>},
    {"8", Moving<CursorUp>},
    {key::kDown, Moving<CursorDown>},
    {"2", Moving<CursorDown>},
    {key::kPageUp, Moving<PageUp>},
    {key::kPageDown, Moving<PageDown>},
});

// The same lines, breakpoints aside (setting one is no edit).
bool SameLines(const tqr::ProgramTable& a, const tqr::ProgramTable& b) {
  return std::equal(a.rows.begin(), a.rows.end(), b.rows.begin(),
                    [](const ProgramLine& x, const ProgramLine& y) {
                      return x.Mnemonic == y.Mnemonic && x.Param1 == y.Param1 &&
                             x.Param2 == y.Param2 && x.Comment == y.Comment;
                    });
}

// A run waiting at a break or a hold ends when the operation edits, loads or clears
// the program: the lines it would go on with are not the lines it ran.
Next ActEndingWaitingRun(Station& st, Operation action) {
  if (!RunWaiting(st)) return action(st);
  const tqr::ProgramTable before = st.ProgramTable;
  const Next next = action(st);
  if (RunWaiting(st) && !SameLines(st.ProgramTable, before)) EndWaitingRun(st, RunPhase::kIdle);
  return next;
}

// One pass after another: the mode line (unless the label says something until the
// next key), one key read without waiting, at most one operation. Returns when an
// operation leaves this loop for `leave` or quits.
template <size_t N>
Next KeyLoop(Station& st, const std::array<KeyAction, N>& table, const std::string& mode_line,
             const std::string& label, Next leave) {
  for (;;) {
    if (!st.LabelHeld) ShowModeLine(st, kBrightWhite, mode_line, label);
    const std::string key = st.console.ReadKey();
    if (CardWasStopped(st)) HoldModeLabel(st, kCardStoppedText);
    if (key.empty()) {
      st.console.Idle();
      continue;
    }
    st.LabelHeld = false;
    ClearMessage(st);
    if (IsStopKey(key)) EndWaitingRun(st, RunPhase::kStopped);
    for (const KeyAction& entry : table) {
      if (entry.key != key) continue;
      const Next next = ActEndingWaitingRun(st, entry.action);
      if (next == leave || next == Next::Quit) return next;
      break;  // Stay, or a fresh start of this same loop
    }
  }
}

}  // namespace

void StartUp(Station& st, std::unique_ptr<tqr::ProgramTable> program) {
  if (program) {
    st.ProgramTable = std::move(*program);
    st.ErrorRoute = ErrorRoute::General;  // as after a load with F5
  } else {
    st.ProgramTable = tqr::ProgramTable{};
  }
  KeepProgram(st);
  st.console.Cls();
  st.BaseAddress = st.Settings.CardAddress;
  st.DetectionCode = FindBoard(st);
  ResetAxesAtStart(st);
  st.AxisA = AxisAtStart(st, 1);
  st.AxisB = AxisAtStart(st, 2);
  st.CurrentLine = 1;
  st.ModeLabel = "MAIN MODE";
  st.WindowRow = 1;
  RedrawScreen(st);
}

Next MainModeLoop(Station& st) {
  const std::string label = "MAIN MODE         ";
  return KeyLoop(st, kMainModeKeys, label, label, Next::OptionMenu);
}

Next OptionMenuLoop(Station& st) {
  return KeyLoop(st, kOptionMenuKeys, "OPTION MENU        ", "OPTION MENU     ", Next::MainMode);
}

void Quit(Station& st) {
  st.console.Color(kWhite, kBlack);
  st.console.Cls();
}

void TakeRunStopKeys(Station& st) {
  st.console.SetUrgentKeys(
      [&st](std::string_view key) { return st.Run.Phase == RunPhase::kRunning && IsStopKey(key); });
}

void RunStation(Station& st, std::unique_ptr<tqr::ProgramTable> program) {
  StartUp(st, std::move(program));
  TakeCardStopKey(st);
  TakeRunStopKeys(st);
  Next next = Next::MainMode;
  while (next != Next::Quit) {
    next = next == Next::OptionMenu ? OptionMenuLoop(st) : MainModeLoop(st);
  }
  Quit(st);
}

}  // namespace tqr
