#pragma once
// Terminal mode: one key per command sent straight to the enabled axes, beside the
// axis status box.

#include "station/station.h"

namespace tqr {

// The terminal cycle: status box, command menu and prompt, one command per key, all
// drawn again after each. Escape or Enter redraws the main screen and gives
// Next::MainMode.
Next RunTerminal(Station& st);
// The command keys and their labels at rows 2 to 11, columns 45 to 79.
void DrawTerminalMenu(Screen& screen);
// Empty box at rows 17 to 22, columns 1 to 39; leaves blue on white selected.
void DrawTerminalPromptBox(Screen& screen);

}  // namespace tqr
