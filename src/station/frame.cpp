/*
 * Draws the station's fixed screen: the title row, the program list, the three-by-three
 * function-key box with either the main or the option labels, and the editor menu built from the
 * command table. The key box and the dialog box share rows 19 to 23, so the dialog helpers draw
 * over the keys and place their text from row 20, column 3. The file also builds the axis refusal
 * messages and turns a typed axis answer into a number.
 */
#include "station/frame.h"

#include <array>
#include <string>

#include "board/detection.h"
#include "console/box.h"
#include "program/command_set.h"
#include "station/list_view.h"

namespace tqr {
namespace {

constexpr std::string_view kTitle = "BRENTLOWE MACHINES - TQR7400 SOFTWARE VERSION 2.0";

using Labels = std::array<std::array<std::string_view, 3>, 3>;

// labels[i][k] is drawn in key-box row 20 + i, in column group k.
constexpr Labels kMainLabels = {{
    {" F1 - INSERT   ", " F4 - SAVE     ", " F7 - RUN      "},
    {" F2 - ADD      ", " F5 - LOAD     ", " F8 - STOP     "},
    {" F3 - DELETE   ", " F6 - MORE     ", " F9 - QUIT     "},
}};

constexpr Labels kOptionLabels = {{
    {" F1-TERMINAL   ", " F4-PRINT      ", " F7-PROG RUN   "},
    {" F2-SINGLE STEP", " F5-PROG SEND  ", "               "},
    {" F3-PROG CLEAR ", " F6-MORE       ", " F9-QUIT       "},
}};

// The function-key box and the dialog box at rows 19 to 23.
constexpr Box kKeyBox{.top = 19, .left = 1, .inner = 47, .bottom = 23, .dividers = {17, 33}};
constexpr Box kDialogBox{.top = 19, .left = 1, .inner = 47, .bottom = 23, .shadow_width = 46};
constexpr Box kEditorMenuBox{.top = 2, .left = 55, .inner = 21, .bottom = 22};

void DrawKeyBox(Screen& s, const Labels& labels) {
  DrawBox(s, kKeyBox);
  for (int i = 0; i < 3; ++i) {
    // Each column group is 16 wide, so labels start at columns 2, 18 and 34.
    for (int k = 0; k < 3; ++k) BoxText(s, kKeyBox, 20 + i, 2 + 16 * k, labels[i][k]);
  }
  // Leaves the cursor just past the box's shadow corner, with black on black as the current
  // colour.
  s.Locate(kKeyBox.bottom + 1, kKeyBox.left + kKeyBox.shadow_from + kKeyBox.inner + 2);
  s.Color(kBlack, kBlack);
}

// The words of a command's editor-menu row behind its key, as the row shows them.
std::string MenuRowText(const Command& command) {
  constexpr size_t kWidth = 18;
  std::string text = " ";
  text += command.menu_text;
  // Pads or cuts the text to one leading space plus 18 characters, 19 in all, so a longer
  // menu_text is cut short.
  text.resize(kWidth + 1, ' ');
  return text;
}

}  // namespace

void RedrawScreen(Station& st) {
  Screen& s = st.console;
  s.Color(kBlack, kBlue);
  s.Cls();
  s.Color(kBrightWhite, kBlue);
  s.Locate(1, 13);
  s.Print(kTitle);
  s.EndLine();
  s.Color(kBlack, kWhite);
  DrawProgramList(st);
  DrawMainMenu(s);
  DrawEditorMenu(s);
}

void DrawMainMenu(Screen& screen) {
  DrawKeyBox(screen, kMainLabels);
}

void DrawOptionMenu(Screen& screen) {
  DrawKeyBox(screen, kOptionLabels);
}

void DrawDialogBox(Screen& s) {
  DrawBox(s, kDialogBox);
  s.Color(kBlue, kWhite);
}

void DrawEditorMenu(Screen& s) {
  DrawBox(s, kEditorMenuBox);
  // Rows are filled from just below the box top, one per command with a menu key; a command whose
  // menu_key is 0 takes no row.
  int row = kEditorMenuBox.top + 1;
  for (const Command& command : kCommands) {
    if (command.menu_key != 0) DrawEditorMenuRow(s, command.menu_key, MenuRowText(command), row);
  }
  s.Locate(kEditorMenuBox.bottom + 1, kEditorMenuBox.left + 2 + kEditorMenuBox.inner + 2);
  s.Color(kBlack, kBlack);
}

void DrawEditorMenuRow(Screen& s, char key, std::string_view text, int& row) {
  s.Locate(row, kEditorMenuBox.left + 1);
  DrawMenuEntry(s, key, text);
  ++row;
}

void DrawMenuEntry(Screen& s, char key, std::string_view text) {
  s.Color(kBlack, kWhite);
  s.Print(" ");
  s.Color(kBrightWhite, kWhite);
  s.Print(std::string_view(&key, 1));
  s.Color(kRed, kWhite);
  s.Print(text);
  // The line after the entry is the box's own.
  s.Color(kBlack, kWhite);
  // Skips one column instead of printing over it.
  s.Locate(s.Row(), s.Col() + 1);
}

std::string NoAnswerText(int axis) {
  return std::string("AXIS ") + (axis == 1 ? "A" : "B") + " DOES NOT ANSWER";
}

std::string BusyText(int axis) {
  return std::string("AXIS ") + (axis == 1 ? "A" : "B") + " BUSY";
}

bool RefusedBusy(const Station& st, const BoardLink& link, int axis) {
  // Busy is reported only for an axis the card search found; a refused link on any other axis
  // reads as not answering.
  return link.refused_busy && CodeHasAxis(st.DetectionCode, axis);
}

std::string RefusalText(const Station& st, const BoardLink& link, int axis) {
  return RefusedBusy(st, link, axis) ? BusyText(axis) : NoAnswerText(axis);
}

void ShowKeyMessage(Station& st, std::string_view text) {
  Console& c = st.console;
  DrawDialogBox(c);
  c.Locate(20, 3);
  c.Print(text);
  c.EndLine();
  c.Locate(21, 3);
  c.Print("PRESS ANY KEY TO CONTINUE");
  c.EndLine();
  // Waits for a key, so the message stays on screen until the operator answers it.
  c.WaitKey();
}

std::string AskInDialog(Console& c, std::string_view question) {
  DrawDialogBox(c);
  c.Locate(20, 3);
  c.Print(question);
  return c.LineInput();
}

void ShowInDialog(Console& c, std::string_view text) {
  DrawDialogBox(c);
  c.Locate(20, 3);
  c.Print(text);
  c.EndLine();
}

// Takes A or B in either case, and AB only when both is allowed; 3 stands for both axes, and any
// other answer, including an empty one, returns choice.
float ChosenAxis(std::string_view answer, float choice, bool both) {
  if (answer == "A" || answer == "a") return 1;
  if (answer == "B" || answer == "b") return 2;
  if (both && (answer == "AB" || answer == "ab")) return 3;
  return choice;
}

}  // namespace tqr
