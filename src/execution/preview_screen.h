#pragma once
// The preview on the screen: each axis's position against time, the six outputs as
// lanes, the lines that start moves, a summary and the check list.

#include <string>

#include "console/screen.h"
#include "execution/preview.h"
#include "station/station.h"

namespace tqr {

// Shown when the checks find nothing.
inline constexpr std::string_view kNoProblems = "NO PROBLEMS FOUND";

// Findings the picture's page lists, and each further page of findings, two a row; when
// any finding is longer than half a row they go one a row, half as many, so none is cut.
inline constexpr int kChecksOnPicture = 8;
inline constexpr int kChecksPerPage = 46;

// The summary under the picture: how the run ended, its time, and per axis its moves
// and end position, shortened as needed to fit 80 columns with every end position.
std::string PreviewSummary(const PreviewResult& result);
// Pages the preview takes: the picture, then as many pages as the findings past the
// picture's need.
int PreviewPages(const PreviewResult& result);
// The whole screen for `result`: page 1 the picture with the first findings, later
// pages the findings that follow.
void DrawPreview(Screen& s, const PreviewResult& result, int page = 1);
// Option menu F8: previews the program and shows it, any key paging on through the
// findings; after the last page the screen is redrawn with the option menu.
Next ShowPreview(Station& st);

}  // namespace tqr
