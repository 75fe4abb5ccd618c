#pragma once
// The preview on the screen: each axis's position against time, the six outputs as
// lanes, the lines that start moves, a summary and the check list.

#include "console/screen.h"
#include "execution/preview.h"
#include "station/station.h"

namespace tqr {

// Shown when the checks find nothing.
inline constexpr std::string_view kNoProblems = "NO PROBLEMS FOUND";

// The whole screen for `result`.
void DrawPreview(Screen& s, const PreviewResult& result);
// Option menu F8: previews the program and shows it until a key; then the screen is
// redrawn with the option menu.
Next ShowPreview(Station& st);

}  // namespace tqr
