#pragma once
// The ten-line program list with its current line, and the movements of that line.

#include <string_view>

#include "station/station.h"

namespace tqr {

// Program lines the list shows at once.
inline constexpr int kListRows = 10;
// In column 2 of a list row (the blank before the number): the line has a breakpoint.
inline constexpr char kBreakpointMark = char(254);  // a small filled square
// Characters of the longest mode label (a run's), so that any label printed over
// another covers it.
inline constexpr int kModeLabelWidth = 19;

// The list box at rows 2 to 14, "LINE: " at row 16 and the mode label at row 17.
void DrawProgramList(Station& st);
// A mode's line at row 17, column 1 on blue, and the label the list shows from now on.
void ShowModeLine(Station& st, int fg, std::string_view text, std::string_view label);
// `label` at row 17 as the mode label, kept there until the next key: the key loops
// do not print their mode line over it meanwhile.
void HoldModeLabel(Station& st, std::string_view label);
// One line up; on line 1 the list is realigned to start there.
void CursorUp(Station& st);
// One line down, never past the last line (from beyond the end: to the last line).
void CursorDown(Station& st);
// Ten lines up, at least to line 1.
void PageUp(Station& st);
// Ten lines down, at most to the last line (shown in the last list row).
void PageDown(Station& st);
// Raises WindowRow by 1, at most to 10.
void AdvanceWindowRow(Station& st);
// WindowRow as cursor movements from `shown` (the line the list showed as current) to
// CurrentLine would leave it: moved by as many rows, within 1 to 10 and never past the
// row where the list shows a line near the top.
void MoveWindowRow(Station& st, float shown);

}  // namespace tqr
