/*
 * Draws a preview result on the console. Page 1 holds the two axis plots, the line numbers that
 * start moves, six output lanes, a time line, the summary and the first findings; later pages hold
 * only findings. Plot columns map to time through ColumnTime and TimeColumn, both scaled by the
 * result's span over kPlotWidth columns. FindingsPerRow decides for the whole result whether
 * findings go two or one a row, and ChecksOnPicture, ChecksPerPage, FirstOnPage and PreviewPages
 * all derive from it, so the page count and what each page draws agree. ShowPreview draws each
 * page in turn and waits for a key after each.
 */
#include "execution/preview_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "station/frame.h"

namespace tqr {
namespace {

constexpr int kPlotLeft = 11;                              // first column of the plots
constexpr int kPlotWidth = Screen::kCols - kPlotLeft + 1;  // 70 columns
// Each row shows two levels through a lower or upper half block, so an axis plot has 8 levels.
constexpr int kAxisRows = 4;                               // rows per axis plot, two levels each
constexpr int kAxisTop[2] = {2, 7};                        // A at rows 2-5, B at rows 7-10
constexpr int kMovesRow = 11;
constexpr int kFirstLaneRow = 12;  // outputs 1 to 6 at rows 12-17
constexpr int kTimeRow = 18;
constexpr int kSummaryRow = 19;
constexpr int kChecksRow = 20;  // the rule; entries below it
constexpr int kKeyRow = 25;
constexpr int kCheckWidth = Screen::kCols / 2;  // two findings a row
// Findings fill rows 21 to 24 under the rule on row 20, two a row.
static_assert(kChecksOnPicture == 2 * (kKeyRow - kChecksRow - 1));
// A findings page uses rows 2 to 24 under its title on row 1: 23 rows, two a row.
static_assert(kChecksPerPage == 2 * (kKeyRow - 2));

constexpr char kLowerHalf = char(220);
constexpr char kUpperHalf = char(223);
constexpr char kFullBlock = char(219);

// Three decimals, so 2.5 gives "2.500 S".
std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f S", seconds);
  return text;
}

// The time at the middle of a plot column.
double ColumnTime(const PreviewResult& r, int column) {
  // With a span of 7 s, column 0 samples 0.05 s and column 69 samples 6.95 s.
  return r.span * (column + 0.5) / kPlotWidth;
}

int TimeColumn(const PreviewResult& r, double time) {
  // A zero span, with nothing timed, puts every time in column 0.
  if (r.span <= 0) return 0;
  // Truncates, then clamps so that a time equal to the span lands in the last column rather than
  // one past it: time 3.5 of span 7 gives column 35.
  return std::clamp(static_cast<int>(time / r.span * kPlotWidth), 0, kPlotWidth - 1);
}

// Leaves the colour set for whatever prints next.
void Label(Screen& s, int row, int col, std::string_view text, int fg) {
  s.Color(fg, kBlue);
  s.Locate(row, col);
  s.Print(text);
}

void DrawAxis(Screen& s, const PreviewResult& r, int axis) {
  const int top = kAxisTop[axis - 1];
  const std::vector<AxisPoint>& points = r.axes[axis - 1];
  Label(s, top + 1, 1, axis == 1 ? "AXIS A" : "AXIS B", kBrightWhite);
  // An absent axis gets its label and this note but no scale.
  if (!r.card.Has(axis)) {
    Label(s, top + 1, kPlotLeft, "NOT ON THE CARD", kWhite);
    return;
  }
  // Both bounds start at 0, so the scale always includes the start position even when every move
  // stays on one side of it.
  long low = 0;
  long high = 0;
  for (const AxisPoint& p : points) {
    low = std::min(low, p.position);
    high = std::max(high, p.position);
  }
  // The highest and lowest position, beside the rows that show them.
  Label(s, top, 1, std::to_string(high), kWhite);
  Label(s, top + kAxisRows - 1, 1, std::to_string(low), kWhite);
  const int levels = 2 * kAxisRows;
  s.Color(kLightCyan, kBlue);
  for (int column = 0; column < kPlotWidth; ++column) {
    const double position = PositionAt(points, ColumnTime(r, column));
    // A position that never changes gives a flat line on the bottom row.
    const int level =
        high == low ? 0
                    : static_cast<int>(std::lround((position - low) / (high - low) * (levels - 1)));
    // Level 0 is the bottom row's lower half and level 7 the top row's upper half; from low 0 and
    // high 100, position 50 gives 3.5, rounded to level 4, which is row top + 1, lower half.
    const int row = top + kAxisRows - 1 - level / 2;
    Glyph(s, row, kPlotLeft + column, level % 2 == 0 ? kLowerHalf : kUpperHalf);
  }
}

// Line numbers of the moves' first lines under the plots, each where its move starts,
// as long as it does not run into the one before.
void DrawMoves(Screen& s, const PreviewResult& r) {
  Label(s, kMovesRow, 1, "MOVES AT", kBrightWhite);
  s.Color(kBrightWhite, kBlue);
  // The first column after the last number printed plus one blank; a number that would start
  // before it, or run past the plot's edge, is left out.
  int free_from = 0;
  for (const MoveStart& move : r.moves) {
    const int column = TimeColumn(r, move.time);
    const std::string text = std::to_string(move.line);
    if (column < free_from || column + static_cast<int>(text.size()) > kPlotWidth) continue;
    s.Locate(kMovesRow, kPlotLeft + column);
    s.Print(text);
    free_from = column + static_cast<int>(text.size()) + 1;
  }
}

// The latch in force at `time`: the last switch at or before it, else the start value. Stops at
// the first later switch, so it takes the switches to be in time order.
uint8_t OutputsAt(const PreviewResult& r, double time) {
  uint8_t outputs = r.first_outputs;
  for (const OutputSwitch& sw : r.outputs) {
    if (sw.time > time) break;
    outputs = sw.outputs;
  }
  return outputs;
}

void DrawOutputs(Screen& s, const PreviewResult& r) {
  // Per column, the outputs on at its start or at any switch inside it.
  std::array<uint8_t, kPlotWidth> shown{};
  for (int column = 0; column < kPlotWidth; ++column) {
    const double from = r.span * column / kPlotWidth;
    const double to = r.span * (column + 1) / kPlotWidth;
    uint8_t on = OutputsAt(r, from);
    for (const OutputSwitch& sw : r.outputs) {
      // ORing in every switch inside the column keeps an output visible when it is on for less
      // than one column's worth of time.
      if (sw.time >= from && sw.time < to) on |= sw.outputs;
    }
    shown[column] = on;
  }
  for (int output = 1; output <= 6; ++output) {
    const int row = kFirstLaneRow + output - 1;
    Label(s, row, 1, "OUT " + std::to_string(output), kBrightWhite);
    // Output 1 uses bit 5 (0x20) and output 6 uses bit 0, as the latch holds them.
    const uint8_t bit = static_cast<uint8_t>(1u << (6 - output));
    for (int column = 0; column < kPlotWidth; ++column) {
      const bool on = (shown[column] & bit) != 0;
      s.Color(on ? kBrightWhite : kWhite, kBlue);
      Glyph(s, row, kPlotLeft + column, on ? kFullBlock : glyph::kHorizontal);
    }
  }
}

void DrawTimeAxis(Screen& s, const PreviewResult& r) {
  Label(s, kTimeRow, 1, "TIME", kBrightWhite);
  s.Color(kWhite, kBlue);
  s.Locate(kTimeRow, kPlotLeft);
  s.Print("0");
  const std::string end = Seconds(r.span);
  // Right-aligned: the last character lands in column kCols.
  s.Locate(kTimeRow, Screen::kCols - static_cast<int>(end.size()) + 1);
  s.Print(end);
}

void DrawSummary(Screen& s, const PreviewResult& r) {
  Label(s, kSummaryRow, 1, PreviewSummary(r), kBrightWhite);
}

// Two findings a row while each fits half of it with a blank between; else one.
int FindingsPerRow(const PreviewResult& r) {
  // Two findings share a row only if every one fits in kCheckWidth - 1 characters, which leaves a
  // blank before the second column. One longer finding puts all of them one a row.
  for (const CheckEntry& entry : r.checks)
    if (CheckLineText(entry).size() > kCheckWidth - 1) return 1;
  return 2;
}

int ChecksOnPicture(const PreviewResult& r) {
  // The picture's 4 rows of findings: 8 findings two a row, 4 one a row.
  return kChecksOnPicture / 2 * FindingsPerRow(r);
}

int ChecksPerPage(const PreviewResult& r) {
  return kChecksPerPage / 2 * FindingsPerRow(r);
}

// Findings `first` on from `row`, as many as `most`.
void DrawFindings(Screen& s, const PreviewResult& r, int first, int most, int row) {
  const int count = static_cast<int>(r.checks.size());
  const int per_row = FindingsPerRow(r);
  // Two a row, each finding is cut to leave the blank between them; one a row, it is cut at the
  // screen's width.
  const size_t width = per_row == 2 ? kCheckWidth - 1 : Screen::kCols;
  for (int i = 0; i < most && first + i < count; ++i) {
    const std::string text = CheckLineText(r.checks[first + i]);
    // Finding i goes on row row + i / per_row, at column 1 or, as the second of a pair, at column
    // kCheckWidth + 1.
    Label(s, row + i / per_row, 1 + (i % per_row) * kCheckWidth, text.substr(0, width),
          kBrightWhite);
  }
}

void DrawChecks(Screen& s, const PreviewResult& r) {
  s.Color(kWhite, kBlue);
  BoxRow(s, kChecksRow, 1, glyph::kHorizontal, glyph::kHorizontal, Screen::kCols - 2,
         glyph::kHorizontal);
  // The title overwrites part of the rule drawn just before.
  Label(s, kChecksRow, 3, " CHECKS ", kBrightWhite);
  if (r.checks.empty()) {
    Label(s, kChecksRow + 1, 1, kNoProblems, kBrightWhite);
    return;
  }
  DrawFindings(s, r, 0, ChecksOnPicture(r), kChecksRow + 1);
}

// The first finding on a page after the picture's.
int FirstOnPage(const PreviewResult& r, int page) {
  // Page 2 starts right after the picture's findings; two a row, page 3 starts at index 8 + 46 =
  // 54.
  return ChecksOnPicture(r) + (page - 2) * ChecksPerPage(r);
}

// A page of findings after the picture.
void DrawCheckPage(Screen& s, const PreviewResult& r, int page) {
  const int first = FirstOnPage(r, page);
  const int count = static_cast<int>(r.checks.size());
  // The last page's range is clipped to the findings there are, as in "CHECKS 55 TO 60 OF 60".
  const int last = std::min(count, first + ChecksPerPage(r));
  Label(s, 1, 1,
        "PROGRAM PREVIEW - CHECKS " + std::to_string(first + 1) + " TO " + std::to_string(last) +
            " OF " + std::to_string(count),
        kBrightWhite);
  DrawFindings(s, r, first, ChecksPerPage(r), 2);
}

}  // namespace

std::string PreviewSummary(const PreviewResult& r) {
  // From the fullest form to the shortest; the end positions stay in every one.
  const std::string end = EndText(r);
  const std::string time = Seconds(r.run_time);
  auto axes = [&](bool moves) {
    std::string text;
    for (const int axis : {1, 2}) {
      if (!r.card.Has(axis)) continue;
      text += std::string("  ") + (axis == 1 ? "A " : "B ");
      if (moves) text += std::to_string(r.move_count[axis - 1]) + " MOVES ";
      text += "TO " + std::to_string(r.end_position[axis - 1]);
    }
    return text;
  };
  // Tries four forms from the fullest to the shortest and returns the first that fits the screen's
  // width.
  for (const std::string& text :
       {end + " - RUN " + time + axes(true), end + ", " + time + axes(true), end + axes(true),
        end + axes(false)}) {
    if (static_cast<int>(text.size()) <= Screen::kCols) return text;
  }
  const std::string positions = axes(false);
  const int room = std::max(0, Screen::kCols - static_cast<int>(positions.size()));
  // When even the shortest form is too long, the end text is cut to leave room for the positions,
  // and the whole line is cut at kCols in case the positions alone are wider.
  return (end.substr(0, static_cast<size_t>(room)) + positions).substr(0, Screen::kCols);
}

int PreviewPages(const PreviewResult& r) {
  const int past_picture = static_cast<int>(r.checks.size()) - ChecksOnPicture(r);
  if (past_picture <= 0) return 1;
  // Rounds up: 60 findings two a row leave 52 past the picture, which gives 1 + 2 = 3 pages.
  return 1 + (past_picture + ChecksPerPage(r) - 1) / ChecksPerPage(r);
}

void DrawPreview(Screen& s, const PreviewResult& r, int page) {
  s.Color(kBrightWhite, kBlue);
  s.Cls();
  if (page <= 1) {
    Label(s, 1, 1, "PROGRAM PREVIEW - NOTHING MOVES", kBrightWhite);
    DrawAxis(s, r, 1);
    DrawAxis(s, r, 2);
    DrawMoves(s, r);
    DrawOutputs(s, r);
    DrawTimeAxis(s, r);
    DrawSummary(s, r);
    DrawChecks(s, r);
  } else {
    DrawCheckPage(s, r, page);
  }
  const int pages = PreviewPages(r);
  if (page >= pages) {
    Label(s, kKeyRow, 1, "PRESS ANY KEY", kWhite);
  } else {
    // Counts everything from the next page's first finding to the end, not only what the next page
    // can show.
    const int later = static_cast<int>(r.checks.size()) - FirstOnPage(r, page + 1);
    Label(s, kKeyRow, 1,
          "PRESS ANY KEY FOR " + std::to_string(later) +
              (later == 1 ? " MORE CHECK" : " MORE CHECKS"),
          kWhite);
  }
}

Next ShowPreview(Station& st) {
  // PreviewProgram works on its own simulated card and clock, so drawing here changes nothing in
  // the station.
  const PreviewResult result = PreviewProgram(st, StationCard(st));
  const int pages = PreviewPages(result);
  for (int page = 1; page <= pages; ++page) {
    DrawPreview(st.console, result, page);
    st.console.WaitKey();
  }
  RedrawScreen(st);
  DrawOptionMenu(st.console);
  // Stay keeps the operator in the option menu that was just redrawn.
  return Next::Stay;
}

}  // namespace tqr
