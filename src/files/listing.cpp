#include "files/listing.h"

#include "files/error_route.h"
#include "station/frame.h"

namespace tqr {
namespace {

constexpr size_t kZoneWidth = 14;

// Blanks up to the start of the next print zone (a whole zone when the text so far
// ends exactly on a zone boundary).
void NextZone(std::string& line) {
  line.append(kZoneWidth - line.size() % kZoneWidth, ' ');
}

}  // namespace

std::string ListingText(const ProgramTable& table) {
  const int n = LineCount(table);
  std::string text;
  for (int i = 1; i <= n; ++i) {
    const ProgramLine& row = table[i];
    // Two columns for the number keep the mnemonic in column 7 up to line 99.
    std::string line(1, ' ');
    line += std::to_string(i);
    line += i <= 9 ? "    " : "   ";
    line += row.Mnemonic;
    NextZone(line);
    line += row.Param1;
    NextZone(line);
    line += row.Param2;
    NextZone(line);
    line += row.Comment;
    text += line + "\r\n";
  }
  text += "\f\r\n";
  return text;
}

Next PrintListing(Station& st) {
  const std::string text = ListingText(st.ProgramTable);
  st.console.Cls();
  std::string error;
  if (!st.printer.Print(text, &error)) return ReportFailure(st, error);
  RedrawScreen(st);
  return Next::MainMode;
}

}  // namespace tqr
