#include "execution/board_execution.h"

#include <algorithm>

#include "board/motion.h"
#include "execution/download.h"
#include "station/frame.h"
#include "station/positions.h"

namespace tqr {

Next ExecuteOnBoard(Station& st) {
  Console& c = st.console;
  st.AxisChoice =
      ChosenAxis(AskInDialog(c, "EXECUTE PROGRAM TO AXIS A OR AXIS B:"), st.AxisChoice, true);
  BoardLink link = st.Board();
  link.halt_on_refusal = true;  // axis B is not started when A does not answer
  // The card's program moves the axis where the station cannot count.
  for (const int axis : {1, 2}) {
    if (st.AxisChoice != axis && st.AxisChoice != 3) continue;
    RunProgram(link, st.BaseAddress, axis);
    LosePosition(st, axis);
  }
  if (link.refused != 0) {
    ShowKeyMessage(st, "PROGRAM NOT EXECUTED: " + RefusalText(st, link, link.refused));
    DrawOptionMenu(c);
    return Next::Stay;
  }
  ShowInDialog(c, "PROGRAM EXECUTED");
  DrawOptionMenu(c);
  return Next::Stay;
}

Next ClearProgram(Station& st) {
  const std::string answer = AskInDialog(st.console, "ARE YOU SURE Y/(N) ");
  if (answer == "Y" || answer == "y") {
    // The row after the last line too; a full table has no such row.
    const int last = std::min(LineCount(st.ProgramTable) + 1, kMaxProgramLines);
    for (int row = 1; row <= last; ++row) st.ProgramTable[row] = ProgramLine{};
    ClearBreakpoints(st.ProgramTable);
    st.CurrentLine = 1;
  }
  RedrawScreen(st);
  return Next::Stay;
}

}  // namespace tqr
