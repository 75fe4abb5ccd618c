/*
 * Reports a failure on the console and tells the caller which screen comes next. TakeErrorRoute
 * picks the reaction from the station's error route and sends the General and None routes on to
 * ReportFailure. ReportFailure and ReportNotSaved each wait for a key and redraw the screen.
 */
#include "files/error_route.h"

#include "station/frame.h"

namespace tqr {

Next TakeErrorRoute(Station& st, const std::string& detail) {
  Console& c = st.console;
  switch (st.ErrorRoute) {
    case ErrorRoute::Load:
      c.Cls();
      c.Locate(20, 20);
      c.Print("NO PROGRAM FILES FOUND");
      c.EndLine();
      if (!detail.empty()) {
        // Under the message where it fits, else from the row's start.
        const int col = static_cast<int>(detail.size()) <= Screen::kCols - 19 ? 20 : 1;
        c.Locate(21, col);
        c.Print(detail.substr(0, Screen::kCols - col + 1));
        // Moves the prompt below the detail; without a detail, the EndLine above already put it on
        // the next line.
        c.Locate(22, 1);
      }
      c.Print("TYPE ANY KEY TO CONTINUE");
      c.WaitKey();
      RedrawScreen(st);
      return Next::MainMode;
    case ErrorRoute::SaveListing:
      c.Color(kGreen, kBlack);
      c.Print("no program files found");
      c.EndLine();
      return Next::Stay;
    case ErrorRoute::MainMode:
      return Next::MainMode;
    case ErrorRoute::General:
    case ErrorRoute::None:
      break;
  }
  // General and None get no reason, so only "ERROR" is shown.
  return ReportFailure(st);
}

Next ReportFailure(Station& st, const std::string& reason) {
  Console& c = st.console;
  c.Print("ERROR");
  c.EndLine();
  if (!reason.empty()) {
    // The reason is cut to one row.
    c.Print(reason.substr(0, Screen::kCols));
    c.EndLine();
  }
  c.Bell();
  c.WaitKey();
  RedrawScreen(st);
  return Next::MainMode;
}

Next ReportNotSaved(Station& st, const std::string& reason) {
  Console& c = st.console;
  const std::string text = "NOT SAVED: " + reason;
  c.Locate(24, 1);
  // Cut to one row, so a long reason cannot run onto the prompt on row 25.
  c.Print(text.substr(0, Screen::kCols));
  c.Locate(25, 1);
  c.Print("PRESS ANY KEY TO CONTINUE");
  c.Bell();
  c.WaitKey();
  RedrawScreen(st);
  return Next::MainMode;
}

}  // namespace tqr
