#include "terminal/terminal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "board/axis_parameters.h"
#include "board/motion.h"
#include "console/keys.h"
#include "program/command_set.h"
#include "program/program_table.h"
#include "station/card_stop.h"
#include "station/frame.h"
#include "station/positions.h"
#include "station/travel_limits.h"
#include "terminal/axis_status.h"
#include "terminal/jog.h"
#include "terminal/teach.h"

namespace tqr {
namespace {

// The most steps one index count can carry to the card (two bytes).
constexpr int kMaxSteps = 65535;

// What the operator typed for a command's question.
struct Answer {
  std::string text;  // as typed
  float value = 0;   // the number, or the TextValue of text
};

enum class Verdict { kAccept, kAskAgain, kEnd };

enum class Ask { kNone, kNumber, kText };

// A text at column 3 of the prompt box.
struct Line {
  int row = 0;  // 18 to 20; 0 for none
  std::string_view text = {};
};

// One terminal command. A command with lines draws the prompt box first; a refused
// answer starts it over from there.
struct TerminalCommand {
  std::string_view keys;
  std::array<Line, 3> lines = {};  // title, question and the like, as the command shows them
  Ask ask = Ask::kNone;
  int ask_row = 0;  // where "? " goes; 0: right behind the text printed last
  int ask_col = 0;
  Verdict (*check)(const Station&, const Answer&) = nullptr;
  // Before anything is asked or sent: the enabled axis the command cannot serve, 0 none.
  int (*refused)(const Station&) = nullptr;
  // A command that moves: where it would leave the axis (none: the station cannot say),
  // held against the travel limits on every enabled axis before any byte is sent.
  std::optional<float> (*end)(const Station&, int axis, const Answer&) = nullptr;
  // Done for each enabled axis, A first, through one link that halts at the first byte
  // not taken (a setting is stored only once its axis took it); or once for the card.
  void (*for_axis)(Station&, BoardLink&, int axis, const Answer&) = nullptr;
  void (*for_card)(Station&, const Answer&) = nullptr;
};

// Number questions: 0 ends the command when `ZeroEnds`, and a value outside 0 to Max
// asks again.
template <int Max, bool ZeroEnds>
Verdict UpTo(const Station&, const Answer& answer) {
  if (ZeroEnds && answer.value == 0) return Verdict::kEnd;
  if (answer.value < 0 || answer.value > Max) return Verdict::kAskAgain;
  return Verdict::kAccept;
}

Verdict HomingType(const Station&, const Answer& answer) {
  if (answer.text.empty()) return Verdict::kEnd;
  return answer.value == 0 || answer.value == 1 ? Verdict::kAccept : Verdict::kAskAgain;
}

// Whole steps as the transfer rounds a count or a position (half to even), so the
// position kept is where the steps sent take the axis.
float Steps(float value) {
  return std::nearbyint(value);
}

// A target the card cannot reach in one index count would be sent truncated while the
// box showed the target, so it is asked for again.
Verdict Target(const Station& st, const Answer& answer) {
  if (answer.text.empty()) return Verdict::kEnd;
  const std::array<const AxisSettings*, 2> axes = {&st.AxisA, &st.AxisB};
  for (int n = 0; n < 2; ++n) {
    if (axes[n]->Enabled != 1) continue;
    if (std::fabs(double{Steps(answer.value)} - st.TerminalPosition[n]) > kMaxSteps)
      return Verdict::kAskAgain;
  }
  return Verdict::kAccept;
}

// An absolute move needs a position the station can vouch for on every enabled axis.
int AxisWithUnknownPosition(const Station& st) {
  for (int axis = 1; axis <= 2; ++axis)
    if ((axis == 1 ? st.AxisA : st.AxisB).Enabled == 1 && !PositionKnown(st, axis)) return axis;
  return 0;
}

Verdict AxisLetters(const Station&, const Answer& answer) {
  return answer.text.empty() || answer.text.size() > 2 ? Verdict::kAskAgain : Verdict::kAccept;
}

Verdict OutputPattern(const Station&, const Answer& answer) {
  if (answer.text.empty()) return Verdict::kEnd;
  const bool pattern = answer.text.size() == 6 &&
                       std::all_of(answer.text.begin(), answer.text.end(),
                                   [](char ch) { return ch == '0' || ch == '1' || ch == 'X'; });
  return pattern ? Verdict::kAccept : Verdict::kAskAgain;
}

float& Position(Station& st, int axis) {
  return st.TerminalPosition[axis - 1];
}

using SendValue = BoardStatus (*)(BoardLink&, float base, float axis, float value);

// Sends the answer as one setting of the axis and stores it once the axis took it.
template <float AxisSettings::*Field, SendValue Send>
void StoreAndSend(Station& st, BoardLink& link, int axis, const Answer& answer) {
  Send(link, st.BaseAddress, axis, answer.value);
  if (Taken(link)) st.Axis(axis).*Field = answer.value;
}

// One speed; both go to the card together.
template <float AxisSettings::*Field>
void StoreSpeed(Station& st, BoardLink& link, int axis, const Answer& answer) {
  AxisSettings sent = st.Axis(axis);
  sent.*Field = answer.value;
  SetSpeeds(link, st.BaseAddress, axis, sent.BaseSpeed, sent.MaxSpeed);
  if (Taken(link)) st.Axis(axis).*Field = answer.value;
}

// The station cannot count where homing takes the axis, taken or not.
void Homing(Station& st, BoardLink& link, int axis, const Answer& answer) {
  Home(link, st.BaseAddress, axis, answer.value);
  LosePosition(st, axis);
}

void StoreIndexCount(Station& st, BoardLink& link, int axis, const Answer& answer) {
  SetIndexCount(link, st.BaseAddress, axis, answer.value);
  if (!Taken(link)) return;
  st.Axis(axis).IndexCount = answer.value;
  NoteIndexCount(st, axis, answer.value);
}

// A "G" the axis did not take (it is still moving) starts nothing.
void StartCountedMove(Station& st, BoardLink& link, int axis) {
  StartIndex(link, st.BaseAddress, axis);
  if (Taken(link)) CountGo(st, axis);
}

void DirectionPlus(Station& st, BoardLink& link, int axis, const Answer&) {
  SendDirection(st, link, axis, true);
}

void DirectionMinus(Station& st, BoardLink& link, int axis, const Answer&) {
  SendDirection(st, link, axis, false);
}

std::optional<float> TargetEndOfMove(const Station& st, int axis, const Answer& answer) {
  if (!PositionKnown(st, axis)) return std::nullopt;
  return Steps(answer.value);
}

std::optional<float> EndOfGo(const Station& st, int axis, const Answer&) {
  return GoEnd(st, axis);
}

// The target in whole steps; the count is then the whole steps the move takes.
void MoveTo(Station& st, BoardLink& link, int axis, const Answer& answer) {
  const float target = Steps(answer.value);
  const float count = std::fabs(target - Position(st, axis));
  SendMove(st, link, axis, target > Position(st, axis), count);
}

void Go(Station& st, BoardLink& link, int axis, const Answer&) {
  StartCountedMove(st, link, axis);
}

void ZeroPositionCount(Station& st, BoardLink&, int axis, const Answer&) {
  ZeroTerminalPosition(st, axis);
}

void SelectAxes(Station& st, const Answer& answer) {
  st.AxisA.Enabled = 0;
  st.AxisB.Enabled = 0;
  for (char ch : answer.text) {
    if (ch == 'A' || ch == 'a') st.AxisA.Enabled = 1;
    if (ch == 'B' || ch == 'b') st.AxisB.Enabled = 1;
  }
}

void ShowInputs(Station& st, const Answer&) {
  Console& c = st.console;
  BoardLink link = st.Board();
  c.Locate(19, 3);
  for (int input = 6; input >= 1; --input) {
    std::string item = "I0:0 ";
    item[1] = static_cast<char>('0' + input);
    if (ReadInput(link, st.BaseAddress, input) == 1) item[3] = '1';
    c.Print(item);
  }
  c.Locate(20, 3);
  c.Print("PRESS ANY KEY TO CONTINUE");
  WaitForAnyKey(c);
}

void SetOutputs(Station& st, const Answer& answer) {
  ApplyOutputPattern(st.OutputStates, answer.text);  // checked: six of 0, 1 and X
  BoardLink link = st.Board();
  WriteOutputs(link, st.BaseAddress, st.OutputStates);
}

using enum Ask;

constexpr auto kCommands = std::to_array<TerminalCommand>({
    {.keys = "Aa",
     .lines = {{{18, "ACCELERATION  1-SLOW  127-FAST"}, {19, "ENTER A VALUE (1-127): "}}},
     .ask = kNumber,
     .check = UpTo<127, true>,
     .for_axis = StoreAndSend<&AxisSettings::Acceleration, SetAcceleration>},
    {.keys = "Dd",
     .lines = {{{18, "DECELERATION  1-SLOW  127-FAST"}, {19, "ENTER A VALUE (1-127): "}}},
     .ask = kNumber,
     .check = UpTo<127, true>,
     .for_axis = StoreAndSend<&AxisSettings::Deceleration, SetDeceleration>},
    {.keys = "Bb",
     .lines = {{{18, "BASE SPEED"}, {19, "ENTER THE BASE SPEED: "}}},
     .ask = kNumber,
     .check = UpTo<65535, true>,
     .for_axis = StoreSpeed<&AxisSettings::BaseSpeed>},
    {.keys = "Mm",
     .lines = {{{18, "MAX SPEED"}, {19, "ENTER THE MAX SPEED: "}}},
     .ask = kNumber,
     .check = UpTo<20000, true>,
     .for_axis = StoreSpeed<&AxisSettings::MaxSpeed>},
    {.keys = "Nn",
     .lines = {{{18, "NUMBER TO INDEX"}, {19, "ENTER THE INDEX #: "}}},
     .ask = kNumber,
     .check = UpTo<kMaxSteps, false>,
     .for_axis = StoreIndexCount},
    {.keys = "Hh",
     .lines = {{{18, MnemonicOf(Op::kHome)}, {19, "ENTER HOMING TYPE: 0 OR 1"}}},
     .ask = kText,
     .check = HomingType,
     .for_axis = Homing},
    {.keys = "Pp",
     .lines = {{{18, "POSITION"}, {19, "ENTER THE POSITION: "}}},
     .ask = kText,
     .check = Target,
     .refused = AxisWithUnknownPosition,
     .end = TargetEndOfMove,
     .for_axis = MoveTo},
    {.keys = "Gg", .end = EndOfGo, .for_axis = Go},
    {.keys = "+", .for_axis = DirectionPlus},
    {.keys = "-", .for_axis = DirectionMinus},
    {.keys = "Zz", .for_axis = ZeroPositionCount},
    {.keys = "Xx",
     .lines = {{{18, "AXIS SELECT"}, {19, "ENTER THE ACTIVE AXES (i.e. AB)"}}},
     .ask = kText,
     .ask_row = 20,
     .ask_col = 3,
     .check = AxisLetters,
     .for_card = SelectAxes},
    {.keys = "Ii", .lines = {{{18, "THE INPUTS READ: (0-OFF, 1-ON) "}}}, .for_card = ShowInputs},
    {.keys = "Oo",
     .lines =
         {{{18, "ENTER 6 CHARACTERS (XX1X01)"}, {19, "0-OFF, 1-ON, X-NO CHANGE"}, {20, "OUTPUT"}}},
     .ask = kText,
     .ask_row = 20,
     .ask_col = 10,
     .check = OutputPattern,
     .for_card = SetOutputs},
});

// In the prompt box until a key: which axis stopped taking the command, and whether it
// is busy or does not answer.
void ShowNoAnswer(Station& st, std::string_view text) {
  Console& c = st.console;
  DrawTerminalPromptBox(c);
  c.Locate(18, 3);
  c.Print(text);
  c.Locate(20, 3);
  c.Print("PRESS ANY KEY TO CONTINUE");
  WaitForAnyKey(c);
}

// In the prompt box until a key: the move refused, and for an unknown position how to
// clear it.
void ShowRefusal(Station& st, const LimitRefusal& refusal) {
  Console& c = st.console;
  DrawTerminalPromptBox(c);
  c.Locate(18, 3);
  c.Print(LimitRefusalText(refusal));
  if (refusal.unknown) {
    c.Locate(19, 3);
    c.Print(kZeroFirstText);
  }
  c.Locate(20, 3);
  c.Print("PRESS ANY KEY TO CONTINUE");
  WaitForAnyKey(c);
}

const TerminalCommand* CommandForKey(const std::string& key) {
  if (key.size() != 1) return nullptr;  // function and cursor keys
  for (const TerminalCommand& command : kCommands)
    if (command.keys.find(key[0]) != std::string_view::npos) return &command;
  return nullptr;
}

// A command with lines draws the prompt box first. A question for a number takes only
// a number ("" or blanks give 0): other text brings "Redo from start" inside the box and
// the same question again. False when the answer ended the command.
// Whether the command cannot serve an enabled axis as things stand; the box says why.
bool Refused(Station& st, const TerminalCommand& command) {
  const int axis = command.refused ? command.refused(st) : 0;
  if (axis != 0) ShowRefusal(st, {.axis = axis, .unknown = true});
  return axis != 0;
}

bool AskFor(Station& st, const TerminalCommand& command, Answer& answer) {
  Console& c = st.console;
  if (Refused(st, command)) return false;
  bool redo = false;  // the last answer was no number
  for (;;) {
    if (command.lines[0].row != 0) {
      DrawTerminalPromptBox(c);
      if (redo) {
        c.Locate(20, 3);
        c.Print("Redo from start");
      }
      for (const Line& line : command.lines) {
        if (line.row == 0) continue;
        c.Locate(line.row, 3);
        c.Print(line.text);
      }
    }
    answer = {};
    if (command.ask_row != 0) c.Locate(command.ask_row, command.ask_col);
    if (command.ask != kNone) {
      answer.text = c.LineInput();
      if (command.ask == kText) {
        answer.value = TextValue(answer.text);
      } else {
        double number = 0;
        redo = answer.text.find_first_not_of(' ') != std::string::npos &&
               !ParseNumber(answer.text, &number);
        if (redo) continue;
        answer.value = static_cast<float>(number);
      }
    }
    const Verdict verdict = command.check ? command.check(st, answer) : Verdict::kAccept;
    if (verdict == Verdict::kEnd) return false;
    if (verdict == Verdict::kAccept) return true;
  }
}

// The first enabled axis whose move the travel limits refuse; none when all may move.
LimitRefusal RefusedMove(const Station& st, const TerminalCommand& command, const Answer& answer) {
  if (!command.end) return {};
  for (int axis = 1; axis <= 2; ++axis) {
    if (st.Axis(axis).Enabled != 1) continue;
    if (const LimitRefusal refusal = CheckTravel(st, axis, command.end(st, axis, answer)))
      return refusal;
  }
  return {};
}

void CarryOut(Station& st, const TerminalCommand& command, const Answer& answer) {
  if (const LimitRefusal refusal = RefusedMove(st, command, answer)) {
    ShowRefusal(st, refusal);
    return;
  }
  if (command.for_card) command.for_card(st, answer);
  if (command.for_axis) {
    BoardLink link = st.Board();
    link.halt_on_refusal = true;
    for (int axis = 1; axis <= 2 && Taken(link); ++axis)
      if (st.Axis(axis).Enabled == 1) command.for_axis(st, link, axis, answer);
    if (!Taken(link)) ShowNoAnswer(st, RefusalText(st, link, link.refused));
  }
}

// What "R" does again: a command with its answer, or a jog.
struct LastCommand {
  const TerminalCommand* command = nullptr;
  Answer answer{};
  JogMove jog{};
};

void RunJog(Station& st, JogState& jog, JogMove move) {
  if (Jog(st, jog, move) == JogOutcome::kNoAnswer) ShowNoAnswer(st, NoAnswerText(move.axis));
}

// The jog, step, teach and repeat keys; false for any other key.
bool RunJogKey(Station& st, JogState& jog, LastCommand& last, const std::string& key) {
  if (const JogMove move = JogMoveForKey(key); move.axis != 0) {
    last = {.jog = move};
    RunJog(st, jog, move);
  } else if (ChangeJogStep(jog, key)) {
  } else if (key == "T" || key == "t") {
    Teach(st, jog);
  } else if (key == "R" || key == "r") {
    if (last.jog.axis != 0) {
      RunJog(st, jog, last.jog);
    } else if (last.command != nullptr) {
      // Checked again as if typed: the position may be lost since, or a target out of
      // reach from here.
      const TerminalCommand& command = *last.command;
      if (!Refused(st, command) &&
          (!command.check || command.check(st, last.answer) == Verdict::kAccept))
        CarryOut(st, command, last.answer);
    }
  } else {
    return false;
  }
  return true;
}

struct MenuRow {
  char first_key;
  std::string_view first;
  char second_key;
  std::string_view second;
};

constexpr std::array<MenuRow, 7> kMenu = {{
    {'A', " ACCELERATION", 'N', " INDEX NUMBER"},
    {'B', " BASE SPEED  ", 'O', " SET OUTPUTS "},
    {'D', " DECELERATION", 'P', " SET POSITION"},
    {'G', " GO (INDEX)  ", 'Z', " ZERO POSITN "},
    {'H', " HOME        ", glyph::kPlusMinus, " DIRECTION   "},
    {'I', " GET INPUTS  ", ' ', "             "},
    {'M', " MAX SPEED   ", ' ', "             "},
}};

// Under the prompt, until the next command draws the screen again; the cursor stays
// where the operator types.
void SayCardStopped(Console& c) {
  const int row = c.Row();
  const int col = c.Col();
  c.Color(kBrightWhite, kBlue);
  c.Locate(15, 1);
  c.Print(kCardStoppedText);
  c.Color(kBlue, kWhite);
  c.Locate(row, col);
}

}  // namespace

Next RunTerminal(Station& st) {
  Console& c = st.console;
  JogState jog = StartJogging(st);
  LastCommand last;
  auto draw = [&] {
    c.Color(kWhite, kBlue);
    DrawAxisStatus(st);
    DrawTerminalMenu(c);
    if (jog.shown) DrawJogBox(c, jog);
    c.Color(kBlue, kWhite);
    c.Locate(13, 1);
    c.Print("ENTER COMMAND CHOICE: ");
  };
  for (;;) {
    draw();
    c.SetCursorVisible(true);
    const TerminalCommand* command = nullptr;
    while (command == nullptr) {
      const std::string key = c.ReadKey();
      if (CardWasStopped(st)) {
        draw();  // the box shows at once the positions the stop made unknown
        SayCardStopped(c);
      }
      if (key.empty()) {
        c.Idle();
      } else if (key == key::kEscape || key == key::kEnter) {
        c.SetCursorVisible(false);
        RedrawScreen(st);
        return Next::MainMode;
      } else if (RunJogKey(st, jog, last, key)) {
        break;
      } else {
        command = CommandForKey(key);  // any other key is ignored
      }
    }
    c.SetCursorVisible(false);
    if (command == nullptr) continue;
    Answer answer;
    if (!AskFor(st, *command, answer)) continue;
    last = {.command = command, .answer = answer};
    CarryOut(st, *command, answer);
  }
}

void DrawTerminalMenu(Screen& s) {
  constexpr Box kBox{.top = 2, .left = 45, .inner = 31, .bottom = 10, .dividers = {61}};
  DrawBox(s, kBox);
  int row = kBox.top + 1;
  for (const MenuRow& item : kMenu) {
    s.Locate(row++, kBox.left + 1);
    DrawMenuEntry(s, item.first_key, item.first);
    DrawMenuEntry(s, item.second_key, item.second);
  }
  s.Locate(kBox.bottom + 1, kBox.left + kBox.shadow_from + kBox.inner + 2);
  s.Color(kBlack, kBlack);
}

void DrawTerminalPromptBox(Screen& s) {
  DrawBox(s, {.top = 17, .left = 1, .inner = 35, .bottom = 21});
  s.Color(kBlue, kWhite);
}

}  // namespace tqr
