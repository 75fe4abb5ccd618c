#include "editor/find.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "program/line_search.h"
#include "station/frame.h"
#include "station/list_view.h"
#include "station/program_changes.h"

namespace tqr {
namespace {

// Asks `question` in the dialog box and puts the main-mode keys back.
std::string Ask(Station& st, std::string_view question) {
  std::string answer = AskInDialog(st.console, question);
  DrawMainMenu(st.console);
  return answer;
}

// Line `n` made current, the list moved as cursor movements there would move it.
void MoveTo(Station& st, int n) {
  const float shown = st.CurrentLine;
  st.CurrentLine = static_cast<float>(n);
  MoveWindowRow(st, shown);
  DrawProgramList(st);
}

}  // namespace

Next FindText(Station& st) {
  const std::string text = Ask(st, "FIND WHAT");
  if (text.empty()) return Next::Stay;
  st.FindText = text;
  return FindNext(st);
}

Next FindNext(Station& st) {
  if (st.FindText.empty()) return FindText(st);
  const int from = static_cast<int>(std::clamp(st.CurrentLine, 0.0f, float{kMaxProgramLines}));
  const int n = FindLine(st.ProgramTable, st.FindText, from);
  if (n == 0) {
    ShowMessage(st, "NOT FOUND: " + st.FindText);
  } else {
    MoveTo(st, n);
  }
  return Next::Stay;
}

Next GoToLine(Station& st) {
  const std::string answer = Ask(st, "GO TO LINE");
  const int count = LineCount(st.ProgramTable);
  if (answer.empty() || count == 0) return Next::Stay;
  const double asked = std::nearbyint(TextValue(answer));
  MoveTo(st, static_cast<int>(std::clamp(asked, 1.0, static_cast<double>(count))));
  return Next::Stay;
}

}  // namespace tqr
