#include "execution/download.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "board/axis_parameters.h"
#include "board/motion.h"
#include "execution/preview.h"
#include "program/command_set.h"
#include "station/frame.h"
#include "station/travel_limits.h"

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
  char letter = 0;  // the first byte it stores; 0: none
};

void NothingSent(Download&, float, float) {}

using enum Op;

// The card's own letters for until and wait lines are not known: both go out as "E".
// Every pattern goes out as the low byte of its number; OUT, which counts two operand
// bytes of memory, sends its number as two bytes, that low byte first, so the card's
// memory is filled exactly as the lines were numbered. In Op order.
constexpr auto kTranslations = std::to_array<Translation>({
    {.op = kDirPlus, .send = [](Download& d, float, float) { d.Text("+"); }, .letter = '+'},
    {.op = kDirMinus, .send = [](Download& d, float, float) { d.Text("-"); }, .letter = '-'},
    {.op = kAccl,
     .send = [](Download& d, float p1, float) { SetAcceleration(d.link, d.base, d.axis, p1); },
     .letter = 'A'},
    {.op = kBase,
     .send =
         [](Download& d, float p1, float) {
           SetSpeeds(d.link, d.base, d.axis, p1, d.max_speed);
           d.base_speed = p1;
         },
     .letter = 'B'},
    {.op = kDecl,
     .send = [](Download& d, float p1, float) { SetDeceleration(d.link, d.base, d.axis, p1); },
     .letter = 'D'},
    {.op = kFnsh, .send = NothingSent},
    {.op = kGo, .send = [](Download& d, float, float) { StartIndex(d.link, d.base, d.axis); }, .letter = 'G'},
    {.op = kHome,
     .send = [](Download& d, float p1, float) { Home(d.link, d.base, d.axis, p1 == 0 ? 0 : 1); },
     .letter = 'H'},
    {.op = kInpt,
     .send = [](Download& d, float p1, float p2) { d.Branch("I", p1, p2); },
     .letter = 'I'},
    {.op = kGoto, .send = [](Download& d, float p1, float) { d.Branch("L", 0, p1); }, .letter = 'L'},
    {.op = kLoop,
     .send = [](Download& d, float p1, float p2) { d.Branch("L", p2, p1); },
     .operand = SentOperand::kLoopCount,
     .letter = 'L'},
    {.op = kMax,
     .send =
         [](Download& d, float p1, float) {
           SetSpeeds(d.link, d.base, d.axis, d.base_speed, p1);
           d.max_speed = p1;
         },
     .letter = 'B'},
    {.op = kNum,
     .send = [](Download& d, float p1, float) { SetIndexCount(d.link, d.base, d.axis, p1); },
     .letter = 'N'},
    {.op = kOut,
     .send =
         [](Download& d, float p1, float) {
           d.Text("O");
           SendNumber(d.link, d.base, d.axis, p1, 2);
         },
     .letter = 'O'},
    {.op = kPos,
     .send = [](Download& d, float p1, float) { SetPosition(d.link, d.base, d.axis, p1); },
     .operand = SentOperand::kWord,
     .letter = 'P'},
    {.op = kQuit, .send = [](Download& d, float, float) { d.Text("Q"); }, .letter = 'Q'},
    {.op = kUntl,
     .send =
         [](Download& d, float p1, float) {
           d.Text("E");
           d.Byte(p1);
         },
     .letter = 'E'},
    {.op = kWait,
     .send =
         [](Download& d, float p1, float) {
           d.Text("E");
           SendNumber(d.link, d.base, d.axis, p1, 2);
         },
     .letter = 'E'},
    {.op = kAxis, .send = NothingSent},
    {.op = kSetz, .send = [](Download& d, float, float) { ZeroPosition(d.link, d.base, d.axis); }, .letter = 'Z'},
    {.op = kUnit, .send = NothingSent},
});
static_assert(CoversEveryOp(kTranslations));

// The findings the card meets, by their lines, before anything is sent; true when
// there are none or the operator sends all the same. The dialog box has no room for
// their texts: the preview shows them. Moves past the travel limits take the preview's
// run to find, which only an axis with limits needs.
bool SendDespiteFindings(Station& st) {
  const bool limits = HasLimits(st, 1) || HasLimits(st, 2);
  const std::vector<CheckEntry> checks = limits ? PreviewProgram(st, StationCard(st)).checks
                                                : CheckProgram(st.ProgramTable, StationCard(st));
  std::vector<int> lines;
  for (const CheckEntry& entry : checks)
    if ((entry.target == CheckTarget::kCard || entry.travel) &&
        (lines.empty() || lines.back() != entry.line))
      lines.push_back(entry.line);
  if (lines.empty()) return true;
  constexpr size_t kRoom = 45;  // columns inside the dialog box
  std::string where = "CARD FINDINGS AT LINE " + std::to_string(lines[0]);
  size_t shown = 1;
  for (; shown < lines.size(); ++shown) {
    const std::string next = ", " + std::to_string(lines[shown]);
    const std::string more = " AND " + std::to_string(lines.size() - shown - 1) + " MORE";
    if (where.size() + next.size() + (shown + 1 < lines.size() ? more.size() : 0) > kRoom) break;
    where += next;
  }
  if (shown < lines.size()) where += " AND " + std::to_string(lines.size() - shown) + " MORE";
  Console& c = st.console;
  DrawDialogBox(c);
  c.Locate(20, 3);
  c.Print(where);
  c.Locate(21, 3);
  c.Print("THE PREVIEW (OPTION MENU F8) SAYS WHAT");
  c.Locate(22, 3);
  c.Print("SEND ALL THE SAME (Y/N)");
  const std::string answer = c.LineInput();
  return answer == "Y" || answer == "y";
}

void SendLine(Download& d, const ProgramLine& line) {
  const Op op = LineOp(line);
  if (op == kUnknown) return;
  kTranslations[Index(op)].send(d, TextValue(line.Param1), TextValue(line.Param2));
}

}  // namespace

SentOperand SentOperandOf(Op op) {
  return op == kUnknown ? SentOperand::kAsWritten : kTranslations[Index(op)].operand;
}

char StoredLetterOf(Op op) {
  return op == kUnknown ? 0 : kTranslations[Index(op)].letter;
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

std::vector<ProgramLineAt> DownloadedLines(const ProgramTable& table) {
  std::vector<ProgramLineAt> lines;
  const int count = LineCount(table);
  for (int n = 1; n <= count; ++n) {
    if (CommandLength(table[n].Mnemonic) == 0) continue;  // nothing of it is held
    lines.push_back({static_cast<int>(TextValue(table[n].BoardOffset)), n, table[n].Mnemonic});
  }
  return lines;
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
  // A program refused anyway or sent to no axis needs no question.
  const bool sends = refusal.empty() && (st.AxisChoice == 1 || st.AxisChoice == 2);
  if (sends && !SendDespiteFindings(st)) {
    DrawOptionMenu(c);
    return Next::Stay;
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
  if (st.SimulatedCard != nullptr)
    st.SimulatedCard->NameLines(static_cast<int>(st.AxisChoice), DownloadedLines(st.ProgramTable));
  ShowInDialog(c, "PROGRAM SENT");
  c.Present();  // the message must be seen during the pause
  ShortPause(link);
  DrawOptionMenu(c);
  return Next::Stay;
}

}  // namespace tqr
