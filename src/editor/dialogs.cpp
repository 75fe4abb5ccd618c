#include "editor/dialogs.h"

#include <algorithm>

#include "editor/editing.h"
#include "station/frame.h"

namespace tqr {
namespace {

constexpr size_t kMaxCommentLength = 24;
constexpr float kMaxPosition = 8388608;  // steps either way from zero

constexpr int kParam1 = 2;
constexpr int kParam2 = 3;

using enum AnswerTest;

// The editor's twenty commands, in the order of the editor menu.
constexpr std::array<EntryDialog, 20> kDialogs = {{
    {.keys = "+", .mnemonic = "DIR+", .prompts = {{{20, "DIRECTION +, CLOCKWISE", true}}}},
    {.keys = "-", .mnemonic = "DIR-", .prompts = {{{20, "DIRECTION -, COUNTERCLOCKWISE", true}}}},
    {.keys = "Aa",
     .mnemonic = "ACCL",
     .prompts = {{{20, "ACCELERATION (1-127)"}, {21, "1-SLOW  127-FAST   "}}},
     .questions = {{{kAtLeast1, kParam1}}}},
    {.keys = "Bb",
     .mnemonic = "BASE",
     .prompts = {{{20, "BASE SPEED (5 Hz - 22900 Hz): "}}},
     .questions = {{{kAtLeast1, kParam1}}}},
    {.keys = "Dd",
     .mnemonic = "DECL",
     .prompts = {{{20, "DECELERATION (1-127)"}, {21, "1-SLOW  127-FAST   "}}},
     .questions = {{{kAtLeast1, kParam1}}}},
    {.keys = "Ff",
     .mnemonic = "FNSH",
     .prompts = {{{20, "FINISH THE MOVE BEFORE CONTINUING", true}}}},
    {.keys = "Gg", .mnemonic = "GO", .prompts = {{{20, "GO (INDEX)"}}}},
    {.keys = "Hh",
     .mnemonic = "HOME",
     .prompts = {{{20, "HOME    ENTER TYPE 0 OR 1"}, {21, "0-SOFT & HOME   1-SOFT ONLY  "}}},
     .questions = {{{kZeroToOne, kParam1}}}},
    {.keys = "Ii",
     .mnemonic = "INPT",
     .prompts = {{{20, "INPUT 6 CHARACTERS (ie. 10001X) I6...I1", true},
                  {21, "1-ACTIVE 0-NOT ACTIVE X-DON'T CARE"},
                  {22, "LOOP ON INPUT CONDITION:"}}},
     .questions = {{{kPattern, kParam1},
                    {.test = kAtLeast1,
                     .field = kParam2,
                     .fresh_box = true,
                     .prompt = {20, "LOOP TO WHAT LINE NUMBER?", true},
                     .ask_row = 21,
                     .ask_col = 3}}}},
    {.keys = "Jj",
     .mnemonic = "GOTO",
     .prompts = {{{20, "JUMP TO LINE"}}},
     .questions = {{{kAtLeast1, kParam1}}}},
    {.keys = "Ll",
     .mnemonic = "LOOP",
     .prompts = {{{20, "LOOP TO LINE NUMBER"}}},
     .questions = {{{kAtLeast1, kParam1},
                    {.test = kAtLeast1, .field = kParam2, .prompt = {21, "HOW MANY TIMES"}}}}},
    {.keys = "Mm",
     .mnemonic = "MAX",
     .prompts = {{{20, "MAX SPEED (5 Hz - 24444 Hz)"}}},
     .questions = {{{kAtLeast1, kParam1}}}},
    {.keys = "Nn",
     .mnemonic = "NUM",
     .prompts = {{{20, "NUMBER OF STEPS TO INDEX (1 - 65535)"}}},
     .questions = {{{kAtLeast1, kParam1}}}},
    {.keys = "Oo",
     .mnemonic = "OUT",
     .prompts = {{{20, "ENTER 6 CHARACTERS (ie. 0XX101)", true},
                  {21, "0-OFF, 1-ON, X-NO CHANGE", true},
                  {22, "OUTPUT", true}}},
     .questions = {{{.test = kOutputsPattern, .field = kParam1, .ask_row = 22, .ask_col = 10}}},
     .fresh_box_before_comment = true},
    {.keys = "Pp",
     .mnemonic = "POS",
     .prompts = {{{20, "SET POSITION TO MOVE TO   "}}},
     .questions = {{{kPosition, kParam1}}}},
    {.keys = "Qq", .mnemonic = "QUIT", .prompts = {{{21, "QUIT"}}}},
    {.keys = "Uu",
     .mnemonic = "UNTL",
     .prompts = {{{20, "LOOP UNTIL WHAT VALUE IS VALID "},
                  {21, "TYPE 6 CHARACTERS (X010X1)", true},
                  {22, "1-ON  0-OFF  X-DON'T CARE:"}}},
     .questions = {{{kPattern, kParam1},
                    {.test = kAtLeast1,
                     .field = kParam2,
                     .fresh_box = true,
                     .prompt = {21, "BRANCH TO WHAT LINE "}}}}},
    {.keys = "Ww",
     .mnemonic = "WAIT",
     .prompts = {{{21, "WAIT"}}},
     .questions = {{{kAtLeast0, kParam1}}}},
    {.keys = "Xx",
     .mnemonic = "AXIS",
     .prompts = {{{20, "ENTER THE NUMBER FOR THE AXES TO BE ON"},
                  {21, "Ex. ENTER AB FOR AXES A AND B TO BE ON"},
                  {22, "AXIS"}}},
     .questions = {{{kAny, kParam1}}}},
    {.keys = "SsZz", .mnemonic = "SETZ", .prompts = {{{20, "POSITION SET TO ZERO"}}}},
}};

void Show(Screen& s, const Prompt& prompt) {
  if (prompt.row == 0) return;
  s.Locate(prompt.row, 3);
  s.Print(prompt.text);
  if (prompt.ends_line) s.EndLine();
}

bool IsPattern(const std::string& answer) {
  return answer.size() == 6 && std::all_of(answer.begin(), answer.end(), [](char ch) {
           return ch == '0' || ch == '1' || ch == 'X';
         });
}

bool Passes(AnswerTest test, const std::string& answer) {
  const float value = TextValue(answer);
  switch (test) {
    case kNone:
    case kAny:
      return true;
    case kAtLeast0:
      return value >= 0;
    case kAtLeast1:
      return value >= 1;
    case kZeroToOne:
      return value >= 0 && value <= 1;
    case kPosition:
      return value >= -kMaxPosition && value <= kMaxPosition;
    case kPattern:
    case kOutputsPattern:
      return IsPattern(answer);
  }
  return false;
}

// Tells the operator why an output pattern was refused.
void ExplainOutputs(Station& st, const std::string& answer) {
  ShowKeyMessage(st, answer.size() != 6 ? "ENTER 6 CHARACTERS (ie. 00XX11)"
                                        : "MAKE SURE ALL CHARACTERS ARE: 0,1 & X's");
  DrawDialogBox(st.console);
}

}  // namespace

std::span<const EntryDialog> EntryDialogs() {
  return kDialogs;
}

const EntryDialog* DialogForKey(const std::string& key) {
  if (key.size() != 1) return nullptr;
  for (const EntryDialog& dialog : kDialogs)
    if (dialog.keys.find(key[0]) != std::string_view::npos) return &dialog;
  return nullptr;
}

DialogEnd RunEntryDialog(Station& st, const EntryDialog& dialog) {
  Console& c = st.console;
  const int line = TableRow(st.CurrentLine);
  if (line == 0) return DialogEnd::kCancelled;  // no row to fill
  ProgramLine& row = st.ProgramTable[line];
  for (;;) {  // one pass per attempt; a refused answer starts the dialog again
    DrawDialogBox(c);
    row.Mnemonic = dialog.mnemonic;
    for (const Prompt& prompt : dialog.prompts) Show(c, prompt);
    bool refused = false;
    for (const Question& question : dialog.questions) {
      if (question.test == kNone) break;
      if (question.fresh_box) DrawDialogBox(c);
      Show(c, question.prompt);
      if (question.ask_row != 0) c.Locate(question.ask_row, question.ask_col);
      const std::string answer = c.LineInput();
      if (answer.empty()) {
        DeleteLine(st);
        return DialogEnd::kCancelled;
      }
      if (!Passes(question.test, answer)) {
        if (question.test == kOutputsPattern) ExplainOutputs(st, answer);
        refused = true;
        break;
      }
      row.Field(question.field) = answer;
    }
    if (refused) continue;
    if (dialog.fresh_box_before_comment) DrawDialogBox(c);
    EnterComment(st);
    return DialogEnd::kCompleted;
  }
}

void EnterComment(Station& st) {
  Console& c = st.console;
  for (;;) {
    c.Locate(22, 3);
    c.Print("COMMENTS");
    const std::string answer = c.LineInput();
    if (answer.size() <= kMaxCommentLength) {
      if (const int line = TableRow(st.CurrentLine)) st.ProgramTable[line].Comment = answer;
      break;
    }
    ShowKeyMessage(st, "MAXIMUM COMMENT LENGTH IS 24 CHARACTERS");
    DrawDialogBox(c);
  }
  DrawMainMenu(c);
  st.CurrentLine += 1;
}

}  // namespace tqr
