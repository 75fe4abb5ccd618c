#include "station/frame.h"

#include <array>
#include <string>

#include "program/command_set.h"
#include "station/list_view.h"

namespace tqr {
namespace {

constexpr std::string_view kTitle = "BRENTLOWE MACHINES - TQR7400 SOFTWARE VERSION 2.0";

using Labels = std::array<std::array<std::string_view, 3>, 3>;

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

// The frame of the dialog box at rows 19 to 23 and its shadows.
void KeyBoxFrame(Screen& s) {
  using namespace glyph;
  s.Color(kBlack, kWhite);
  BoxRow(s, 19, 1, kTopLeft, kHorizontal, 47, kTopRight);
  s.EndLine();
}

void DrawKeyBox(Screen& s, const Labels& labels) {
  using namespace glyph;
  KeyBoxFrame(s);
  Glyph(s, 19, 17, kTeeDown);
  Glyph(s, 19, 33, kTeeDown);
  for (int i = 0; i < 3; ++i) {
    s.Locate(20 + i, 1);
    for (std::string_view label : labels[i]) {
      s.Print(std::string_view(&kVertical, 1));
      s.Print(label);
    }
    s.Print(std::string_view(&kVertical, 1));
    Shadow(s, 2);
    s.Color(kBlack, kWhite);
  }
  BoxRow(s, 23, 1, kBottomLeft, kHorizontal, 47, kBottomRight);
  Shadow(s, 2);
  s.EndLine();
  s.Color(kBlack, kWhite);
  Glyph(s, 23, 17, kTeeUp);
  Glyph(s, 23, 33, kTeeUp);
  s.Locate(24, 3);
  Shadow(s, 49);
}

// The words of a command's editor-menu row behind its key, as the row shows them.
std::string MenuRowText(const Command& command) {
  constexpr size_t kWidth = 18;
  std::string text = " ";
  text += command.menu_text;
  text.resize(kWidth + 1, ' ');
  return text;
}

}  // namespace

void BoxRow(Screen& s, int row, int col, char left, char fill, int inner, char right) {
  s.Locate(row, col);
  s.Print(std::string_view(&left, 1));
  s.Repeat(fill, inner);
  s.Print(std::string_view(&right, 1));
}

void Shadow(Screen& s, int count) {
  s.Color(kBlack, kBlack);
  s.Repeat(' ', count);
}

void Glyph(Screen& s, int row, int col, char ch) {
  s.Locate(row, col);
  s.Print(std::string_view(&ch, 1));
}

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
  using namespace glyph;
  KeyBoxFrame(s);
  for (int row = 20; row <= 22; ++row) {
    BoxRow(s, row, 1, kVertical, ' ', 47, kVertical);
    Shadow(s, 2);
    s.Color(kBlack, kWhite);
  }
  BoxRow(s, 23, 1, kBottomLeft, kHorizontal, 47, kBottomRight);
  Shadow(s, 2);
  s.EndLine();
  s.Locate(24, 3);
  Shadow(s, 46);
  s.Color(kBlue, kWhite);
}

void DrawEditorMenu(Screen& s) {
  using namespace glyph;
  s.Color(kBlack, kWhite);
  BoxRow(s, 2, 55, kTopLeft, kHorizontal, 21, kTopRight);
  s.EndLine();
  int row = 3;
  for (const Command& command : kCommands) {
    if (command.menu_key != 0) DrawEditorMenuRow(s, command.menu_key, MenuRowText(command), row);
  }
  s.Color(kBlack, kWhite);
  BoxRow(s, 22, 55, kBottomLeft, kHorizontal, 21, kBottomRight);
  Shadow(s, 2);
  s.EndLine();
  s.Locate(23, 57);
  Shadow(s, 23);
}

void DrawEditorMenuRow(Screen& s, char key, std::string_view text, int& row) {
  s.Locate(row, 55);
  s.Color(kBlack, kWhite);
  s.Print(std::string_view(&glyph::kVertical, 1));
  DrawMenuEntry(s, key, text);
  Shadow(s, 2);
  ++row;
}

void DrawMenuEntry(Screen& s, char key, std::string_view text) {
  s.Color(kBlack, kWhite);
  s.Print(" ");
  s.Color(kBrightWhite, kWhite);
  s.Print(std::string_view(&key, 1));
  s.Color(kRed, kWhite);
  s.Print(text);
  s.Color(kBlack, kWhite);
  s.Print(std::string_view(&glyph::kVertical, 1));
}

std::string NoAnswerText(int axis) {
  return std::string("AXIS ") + (axis == 1 ? "A" : "B") + " DOES NOT ANSWER";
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

float ChosenAxis(std::string_view answer, float choice, bool both) {
  if (answer == "A" || answer == "a") return 1;
  if (answer == "B" || answer == "b") return 2;
  if (both && (answer == "AB" || answer == "ab")) return 3;
  return choice;
}

}  // namespace tqr
