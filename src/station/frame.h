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
// "AXIS A BUSY" (axis 1) or "AXIS B BUSY": an axis that is there but moving.
std::string BusyText(int axis);
// Whether `axis`, found by the card search at start, was not ready for the latest byte
// through `link` (it is moving or running its program) rather than not answering.
bool RefusedBusy(const Station& st, const BoardLink& link, int axis);
// Why `axis` did not take the latest byte through `link`: BusyText for an axis the
// card search found at start that was not ready for the byte (it is moving or running
// its program), else NoAnswerText.
std::string RefusalText(const Station& st, const BoardLink& link, int axis);
// The editor's command keys at rows 2 to 23, columns 55 to 79.
void DrawEditorMenu(Screen& screen);
// One row of the editor menu at `row`, which then moves down by one.
void DrawEditorMenuRow(Screen& screen, char key, std::string_view text, int& row);
// At the cursor: a blank, the key in bright white and its text in red, on white; the
// cursor then passes the box line after it.
void DrawMenuEntry(Screen& screen, char key, std::string_view text);

// A fresh dialog box with `question` at row 20, column 3 in blue on white, and the
// operator's answer to it.
std::string AskInDialog(Console& c, std::string_view question);
// A fresh dialog box with `text` at row 20, column 3 in blue on white; the line ended.
void ShowInDialog(Console& c, std::string_view text);
// The axis an answer names: "A"/"a" 1, "B"/"b" 2 and, where `both` is allowed,
// "AB"/"ab" 3; any other answer keeps `choice`.
float ChosenAxis(std::string_view answer, float choice, bool both);

}  // namespace tqr
