#include "execution/download.h"

#include <cmath>
#include <string>

#include "board/axis_parameters.h"
#include "board/motion.h"
#include "station/frame.h"

namespace tqr {
namespace {

// One download in progress: where it goes and the speed pair it keeps.
struct Download {
  BoardLink& link;
  float base;
  float axis;
  const ProgramTable& table;
  float base_speed = 1000;  // Hz; the pair belongs to the download, not to the axes
  float max_speed = 5000;   // Hz

  void Text(std::string_view text) { SendText(link, base, axis, text); }
  void Byte(double value) { SendNumber(link, base, axis, value, 1); }
  // A letter, one operand byte, the separator (no memory) and the offset of `line`.
  void Branch(std::string_view letter, float operand, float line) {
    Text(letter);
    Byte(operand);
    Text(",");
    Byte(JumpOffset(table, line));
  }
};

// What one program line sends, given the numbers of its two parameters.
struct Translation {
  std::string_view mnemonic;
  void (*send)(Download& d, float p1, float p2);
};

// The card's own letters for until and wait lines are not known: both go out as "E".
// Every pattern goes out as the low byte of its number; OUT, which counts two operand
// bytes of memory, sends its number as two bytes, that low byte first, so the card's
// memory is filled exactly as the lines were numbered.
constexpr Translation kTranslations[] = {
    {"ACCL", [](Download& d, float p1, float) { SetAcceleration(d.link, d.base, d.axis, p1); }},
    {"BASE",
     [](Download& d, float p1, float) {
       SetSpeeds(d.link, d.base, d.axis, p1, d.max_speed);
       d.base_speed = p1;
     }},
    {"DECL", [](Download& d, float p1, float) { SetDeceleration(d.link, d.base, d.axis, p1); }},
    {"GO", [](Download& d, float, float) { StartIndex(d.link, d.base, d.axis); }},
    {"GOTO", [](Download& d, float p1, float) { d.Branch("L", 0, p1); }},
    {"HOME", [](Download& d, float p1, float) { Home(d.link, d.base, d.axis, p1 == 0 ? 0 : 1); }},
    {"INPT", [](Download& d, float p1, float p2) { d.Branch("I", p1, p2); }},
    {"LOOP", [](Download& d, float p1, float p2) { d.Branch("L", p2, p1); }},
    {"MAX",
     [](Download& d, float p1, float) {
       SetSpeeds(d.link, d.base, d.axis, d.base_speed, p1);
       d.max_speed = p1;
     }},
    {"NUM", [](Download& d, float p1, float) { SetIndexCount(d.link, d.base, d.axis, p1); }},
    {"OUT",
     [](Download& d, float p1, float) {
       d.Text("O");
       SendNumber(d.link, d.base, d.axis, p1, 2);
     }},
    {"POS", [](Download& d, float p1, float) { SetPosition(d.link, d.base, d.axis, p1); }},
    {"QUIT", [](Download& d, float, float) { d.Text("Q"); }},
    {"SETZ", [](Download& d, float, float) { ZeroPosition(d.link, d.base, d.axis); }},
    {"UNTL",
     [](Download& d, float p1, float) {
       d.Text("E");
       d.Byte(p1);
     }},
    {"WAIT",
     [](Download& d, float p1, float) {
       d.Text("E");
       SendNumber(d.link, d.base, d.axis, p1, 2);
     }},
    {"DIR+", [](Download& d, float, float) { d.Text("+"); }},
    {"DIR-", [](Download& d, float, float) { d.Text("-"); }},
};

void SendLine(Download& d, const ProgramLine& line) {
  for (const Translation& t : kTranslations) {
    if (t.mnemonic != line.Mnemonic) continue;
    t.send(d, TextValue(line.Param1), TextValue(line.Param2));
    return;
  }
}

}  // namespace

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

int NumberLines(ProgramTable& table) {
  const int count = LineCount(table);
  int offset = 0;
  for (int n = 1; n <= count; ++n) {
    table[n].BoardOffset = NumberText(offset);
    offset += CommandLength(table[n].Mnemonic);
  }
  return offset;
}

float JumpOffset(const ProgramTable& table, float line) {
  const int row = TableRow(std::nearbyint(line));
  return row == 0 ? 0 : TextValue(table[row].BoardOffset);
}

void DownloadProgram(BoardLink& link, float base, float axis, const ProgramTable& table, int size) {
  if (axis != 1 && axis != 2) return;
  Download d{link, base, axis, table};
  d.Text("E");
  d.Byte(0);
  d.Byte(size - 1);
  const int count = LineCount(table);
  for (int n = 1; n <= count && link.refused == 0; ++n) SendLine(d, table[n]);
}

double CardLoopTimes(const ProgramLine& line) {
  return std::nearbyint(TextValue(line.Param2));
}

int FirstLoopBeyondTheCard(const ProgramTable& table) {
  const int count = LineCount(table);
  for (int n = 1; n <= count; ++n) {
    if (table[n].Mnemonic == "LOOP" && CardLoopTimes(table[n]) > kMostCardLoopTimes) return n;
  }
  return 0;
}

Next SendProgram(Station& st) {
  Console& c = st.console;
  st.AxisChoice =
      ChosenAxis(AskInDialog(c, "SEND PROGRAM TO AXIS A OR AXIS B:"), st.AxisChoice, false);
  const int size = NumberLines(st.ProgramTable);
  std::string refusal;
  if (size > kProgramMemoryBytes) {
    // Offsets past 255 would wrap: the card would jump to the wrong commands.
    refusal = "PROGRAM TOO LARGE: " + std::to_string(size) + " BYTES, LIMIT " +
              std::to_string(kProgramMemoryBytes);
  } else if (const int loop = FirstLoopBeyondTheCard(st.ProgramTable); loop != 0) {
    // The count would wrap: 256 times would arrive as 0, the endless form.
    refusal = "LINE " + std::to_string(loop) + ": LOOP COUNT " +
              NumberTextTrimmed(CardLoopTimes(st.ProgramTable[loop])) + ", LIMIT " +
              std::to_string(kMostCardLoopTimes);
  }
  BoardLink link = st.Board();
  link.halt_on_refusal = true;
  if (refusal.empty()) {
    DownloadProgram(link, st.BaseAddress, st.AxisChoice, st.ProgramTable, size);
    if (link.refused != 0) refusal = "PROGRAM NOT SENT: " + NoAnswerText(link.refused);
  }
  if (!refusal.empty()) {
    ShowKeyMessage(st, refusal);
    DrawOptionMenu(c);
    return Next::Stay;
  }
  ShowInDialog(c, "PROGRAM SENT");
  c.Present();  // the message must be seen during the pause
  ShortPause(link);
  DrawOptionMenu(c);
  return Next::Stay;
}

}  // namespace tqr
