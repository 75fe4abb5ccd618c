#include "execution/download.h"

#include <array>
#include <cmath>
#include <string>

#include "board/axis_parameters.h"
#include "board/motion.h"
#include "program/command_set.h"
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

// What one program line sends, given the numbers of its two parameters; nothing for
// a command that takes no bytes of program memory.
struct Translation {
  Op op;
  void (*send)(Download& d, float p1, float p2);
  SentOperand operand = SentOperand::kAsWritten;
};

void NothingSent(Download&, float, float) {}

using enum Op;

// The card's own letters for until and wait lines are not known: both go out as "E".
// Every pattern goes out as the low byte of its number; OUT, which counts two operand
// bytes of memory, sends its number as two bytes, that low byte first, so the card's
// memory is filled exactly as the lines were numbered. In Op order.
constexpr auto kTranslations = std::to_array<Translation>({
    {kDirPlus, [](Download& d, float, float) { d.Text("+"); }},
    {kDirMinus, [](Download& d, float, float) { d.Text("-"); }},
    {kAccl, [](Download& d, float p1, float) { SetAcceleration(d.link, d.base, d.axis, p1); }},
    {kBase,
     [](Download& d, float p1, float) {
       SetSpeeds(d.link, d.base, d.axis, p1, d.max_speed);
       d.base_speed = p1;
     }},
    {kDecl, [](Download& d, float p1, float) { SetDeceleration(d.link, d.base, d.axis, p1); }},
    {kFnsh, NothingSent},
    {kGo, [](Download& d, float, float) { StartIndex(d.link, d.base, d.axis); }},
    {kHome, [](Download& d, float p1, float) { Home(d.link, d.base, d.axis, p1 == 0 ? 0 : 1); }},
    {kInpt, [](Download& d, float p1, float p2) { d.Branch("I", p1, p2); }, SentOperand::kPatternByte},
    {kGoto, [](Download& d, float p1, float) { d.Branch("L", 0, p1); }},
    {kLoop, [](Download& d, float p1, float p2) { d.Branch("L", p2, p1); }, SentOperand::kLoopCount},
    {kMax,
     [](Download& d, float p1, float) {
       SetSpeeds(d.link, d.base, d.axis, d.base_speed, p1);
       d.max_speed = p1;
     }},
    {kNum, [](Download& d, float p1, float) { SetIndexCount(d.link, d.base, d.axis, p1); }},
    {kOut,
     [](Download& d, float p1, float) {
       d.Text("O");
       SendNumber(d.link, d.base, d.axis, p1, 2);
     },
     SentOperand::kPatternWord},
    {kPos,
     [](Download& d, float p1, float) { SetPosition(d.link, d.base, d.axis, p1); },
     SentOperand::kWord},
    {kQuit, [](Download& d, float, float) { d.Text("Q"); }},
    {kUntl,
     [](Download& d, float p1, float) {
       d.Text("E");
       d.Byte(p1);
     },
     SentOperand::kPatternByte},
    {kWait,
     [](Download& d, float p1, float) {
       d.Text("E");
       SendNumber(d.link, d.base, d.axis, p1, 2);
     },
     SentOperand::kWholeWord},
    {kAxis, NothingSent},
    {kSetz, [](Download& d, float, float) { ZeroPosition(d.link, d.base, d.axis); }},
    {kUnit, NothingSent},
});
static_assert(CoversEveryOp(kTranslations));

void SendLine(Download& d, const ProgramLine& line) {
  const Op op = LineOp(line);
  if (op == kUnknown) return;
  kTranslations[Index(op)].send(d, TextValue(line.Param1), TextValue(line.Param2));
}

}  // namespace

SentOperand SentOperandOf(Op op) {
  return op == kUnknown ? SentOperand::kAsWritten : kTranslations[Index(op)].operand;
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
    if (LineOp(table[n]) == Op::kLoop && CardLoopTimes(table[n]) > kMostCardLoopTimes) return n;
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
    if (link.refused != 0) refusal = "PROGRAM NOT SENT: " + RefusalText(st, link, link.refused);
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
