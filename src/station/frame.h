#pragma once
// The fixed screen frame: title, function-key boxes, dialog box and editor menu.

#include <string>
#include <string_view>

#include "console/box.h"
#include "station/station.h"

namespace tqr {

// The whole screen: blue background, title, program list, main-mode keys, editor menu.
void RedrawScreen(Station& st);
// Function-key box at rows 19 to 24 with the main-mode or the option-menu labels.
void DrawMainMenu(Screen& screen);
void DrawOptionMenu(Screen& screen);
// Empty box at rows 19 to 24; leaves blue on white selected for the prompt that follows.
void DrawDialogBox(Screen& screen);
// A fresh dialog box with `text` at row 20 and "PRESS ANY KEY TO CONTINUE" under it;
// waits for a key and drops it.
void ShowKeyMessage(Station& st, std::string_view text);
// "AXIS A DOES NOT ANSWER" (axis 1) or "AXIS B DOES NOT ANSWER": an axis that did not
// take a byte.
std::string NoAnswerText(int axis);
// The editor's command keys at rows 2 to 23, columns 55 to 79.
void DrawEditorMenu(Screen& screen);
// One row of the editor menu at `row`, which then moves down by one.
void DrawEditorMenuRow(Screen& screen, char key, std::string_view text, int& row);
// At the cursor: a blank, the key in bright white and its text in red, on white; the
// cursor then passes the box line after it.
void DrawMenuEntry(Screen& screen, char key, std::string_view text);

}  // namespace tqr
