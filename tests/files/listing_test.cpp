// The printed listing: its text and the printer's failures.
#include "files/listing.h"

#include <gtest/gtest.h>

#include <functional>

#include "files_station.h"
#include "shell/main_loops.h"
#include "station/frame.h"

namespace tqr {
namespace {

using testing::FilesStation;
using testing::Padded;

// The mnemonic starts at column 7, param1 at 15, param2 at 29 and the comment at 43, so fields sit
// in 14-column zones; the fifth field (" 0" here) is not printed, a line without a comment still
// carries the blanks up to column 42, and the listing ends with a form feed line.
TEST(ListingText, NumbersLinesAndPutsFieldsInFourteenColumnZones) {
  ProgramTable table;
  const ProgramLine lines[] = {
      {"ACCL", "10", "", "slow start", " 0"},
      {"BASE", "1000", "", "", ""},
      {"MAX", "5000", "", "", ""},
      {"NUM", "400", "", "", ""},
      {"DIR+", "", "", "", ""},
      {"GO", "", "", "", ""},
      {"FNSH", "", "", "", ""},
      {"INPT", "10X01X", "12", "when ready", ""},
      {"OUT", "1XXXX0", "", "", ""},
      {"LOOP", "5", "3", "", ""},
      {"WAIT", "0.5", "", "", ""},
      {"QUIT", "", "", "", ""},
  };
  // Rows 1 to 12 hold the program; row 0 stays as the table made it.
  for (int i = 0; i < 12; ++i) table[i + 1] = lines[i];
  const std::string expected =
      " 1    ACCL    10                          slow start\r\n"
      " 2    BASE    1000                        \r\n"
      " 3    MAX     5000                        \r\n"
      " 4    NUM     400                         \r\n"
      " 5    DIR+                                \r\n"
      " 6    GO                                  \r\n"
      " 7    FNSH                                \r\n"
      " 8    INPT    10X01X        12            when ready\r\n"
      " 9    OUT     1XXXX0                      \r\n"
      " 10   LOOP    5             3             \r\n"
      " 11   WAIT    0.5                         \r\n"
      " 12   QUIT                                \r\n"
      "\f\r\n";
  EXPECT_EQ(ListingText(table), expected);
}

// The printed lines of a listing text, without their line ends.
std::vector<std::string> PrintedLines(const std::string& text) {
  // Splits the text at each CR LF; anything left after the last one fails the check below, so a
  // listing whose last line lacks CR LF is caught.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every printed line ends with CR LF";
  return lines;
}

TEST(ListingText, LineNumbersAndZoneEdges) {
  struct Case {
    const char* what;
    int line;
    ProgramLine fields;
    std::string expected;  // the printed line of `line`
  };
  const Case cases[] = {
      {"line 99 keeps the mnemonic in column 7",
       99,
       {"GO", "", "", "", ""},
       " 99   GO      " + std::string(28, ' ')},
      {"line 100 moves the mnemonic to column 8",
       100,
       {"GO", "", "", "", ""},
       " 100   GO     " + std::string(28, ' ')},
      {"a field ending on a zone edge is followed by a whole zone of blanks",
       1,
       {"GO", "12345678901234", "X", "", ""},
       " 1    GO      12345678901234" + std::string(14, ' ') + "X" + std::string(13, ' ')},
      {"a long field runs on to the next zone start",
       1,
       {"GO", "1234567890123456", "X", "c", ""},
       " 1    GO      1234567890123456" + std::string(12, ' ') + "X" + std::string(13, ' ') + "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramTable table;
    // Every row up to `line` gets a mnemonic, because the program ends at the first empty one and
    // the printed line would otherwise never be reached.
    for (int n = 1; n <= c.line; ++n) table[n] = {"FNSH", "", "", "", ""};
    table[c.line] = c.fields;
    const std::vector<std::string> lines = PrintedLines(ListingText(table));
    // One printed line per program line, plus the form-feed line at the end.
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.line) + 1);
    EXPECT_EQ(lines[c.line - 1], c.expected);
    EXPECT_EQ(lines.back(), "\f");
  }
}

// ListingText stops before the first empty mnemonic, so with row 1 empty nothing but the form feed
// and its CR LF is printed.
TEST(ListingText, AnEmptyProgramIsOnlyTheFormFeed) {
  ProgramTable table;
  table[2] = {"GO", "", "", "", ""};  // behind an empty line 1: not part of the program
  EXPECT_EQ(ListingText(table), "\f\r\n");
}

// With a printer that works, PrintListing needs no key (RunUntilIdle returns false), hands the
// printer exactly ListingText of the table and returns MainMode.
TEST(PrintListing, PrintsRedrawsAndReturnsToMainMode) {
  FilesStation t;
  t.st.ProgramTable[1] = {"GO", "", "", "", ""};
  Next next = Next::Stay;
  EXPECT_FALSE(t.RunUntilIdle([&] { next = PrintListing(t.st); }));
  EXPECT_EQ(next, Next::MainMode);
  EXPECT_EQ(t.printer.printed, ListingText(t.st.ProgramTable));
  const std::string after = testing::Utf8Screen(t.console);
  // A fresh redraw must leave the screen unchanged, which shows PrintListing already left the full
  // station screen behind.
  RedrawScreen(t.st);
  EXPECT_EQ(testing::Utf8Screen(t.console), after);
}

// Whatever ErrorRoute is set, a failing printer rings once, keeps the program and leaves the route
// as it was.
TEST(PrintListing, APrinterFailureIsReportedWhateverRouteIsInForce) {
  const ErrorRoute routes[] = {ErrorRoute::None, ErrorRoute::General, ErrorRoute::Load,
                               ErrorRoute::SaveListing, ErrorRoute::MainMode};
  for (const ErrorRoute route : routes) {
    SCOPED_TRACE(static_cast<int>(route));
    // Without a key queued, the run stops at the error screen waiting for one; with a space queued
    // before, the error is acknowledged and PrintListing returns.
    for (const bool acknowledge : {false, true}) {
      FilesStation t;
      t.printer.fail = true;
      t.st.ErrorRoute = route;
      for (int n = 1; n <= 3; ++n) t.st.ProgramTable[n] = {"GO", "", "", "", ""};
      // A copy to check afterwards that the failure touched no row.
      const ProgramTable before = t.st.ProgramTable;
      if (acknowledge) t.console.Key(" ");
      Next next = Next::Stay;
      const bool stopped = t.RunUntilIdle([&] { next = PrintListing(t.st); });
      EXPECT_TRUE(t.st.ProgramTable.rows == before.rows);
      EXPECT_EQ(t.st.ErrorRoute, route);
      EXPECT_EQ(t.console.Bells(), 1);
      if (!acknowledge) {
        EXPECT_TRUE(stopped) << "it waits for a key before it goes on";
        EXPECT_EQ(t.Row(1), Padded("ERROR"));
        EXPECT_EQ(t.Row(2), Padded("printer not ready")) << "the printer's own reason";
        EXPECT_EQ(t.Row(20), Padded(""));
      } else {
        EXPECT_FALSE(stopped);
        EXPECT_EQ(next, Next::MainMode);
        const std::string after = testing::Utf8Screen(t.console);
        RedrawScreen(t.st);
        EXPECT_EQ(testing::Utf8Screen(t.console), after) << "the screen must be redrawn";
      }
    }
  }
}

TEST(PrintListing, AFailingPrinterLeavesTheStationRunningInMainMode) {
  // The whole station from StartUp, driven by keys alone, so the error screen must hand control
  // back to the real main-mode loop.
  testing::TestStation t;
  StartUp(t.st);
  t.printer.fail = true;
  t.st.ProgramTable[1] = {"ACCL", "10", "", "", ""};
  t.st.ProgramTable[2] = {"GO", "", "", "", ""};
  // Option menu, print, a key for the error, then cursor down in main mode.
  t.console.Keys({key::F(6), key::F(4), " ", key::kDown});
  Next next = Next::MainMode;
  // The loop passes control between OptionMenuLoop and MainModeLoop by the Next each returns;
  // RunUntilIdle must report it stopped for want of keys, since returning Quit would end it.
  EXPECT_TRUE(t.RunUntilIdle([&] {
    while (next != Next::Quit)
      next = next == Next::OptionMenu ? OptionMenuLoop(t.st) : MainModeLoop(t.st);
  })) << "the station ended";
  EXPECT_EQ(t.console.Bells(), 1);
  EXPECT_EQ(t.st.ModeLabel, "MAIN MODE         ");
  EXPECT_EQ(t.st.CurrentLine, 2) << "main-mode keys must work again";
  // Row 20 shows the main-mode key labels again, not the option menu's or the error's.
  EXPECT_EQ(testing::Utf8Row(t.console, 20).substr(0, 57),
            "│ F1 - INSERT   │ F4 - SAVE     │ F7 - RUN      │");
  // Both program lines are still there after the failure.
  EXPECT_EQ(LineCount(t.st.ProgramTable), 2);
  EXPECT_EQ(t.st.ProgramTable[1].Mnemonic, "ACCL");
}

}  // namespace
}  // namespace tqr
