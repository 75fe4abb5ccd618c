/*
 * Drives every command's entry dialog from one data table: kDialogs gives each command's prompts
 * and question layout, while the command set supplies each parameter's answer test. AskParams
 * draws the box, shows the prompts and reads the answers into the line, starting the whole dialog
 * over on a refused answer; AskComment then reads the comment. RunEntryDialog writes straight into
 * the current table line and removes it on an empty answer, while EditEntryDialog works on a copy
 * and writes it back only when kept.
 */
#include "editor/dialogs.h"

#include <algorithm>

#include "editor/editing.h"
#include "station/frame.h"

namespace tqr {
namespace {

// A longer comment is refused and AskComment asks again.
constexpr size_t kMaxCommentLength = 24;
// kPosition answers must lie within plus or minus this value, both ends included.
constexpr float kMaxPosition = 8388608;  // steps either way from zero

using enum Op;

// The layout of each command's dialog, in Op order.
constexpr std::array<EntryDialog, kCommandCount> kDialogs = {{
    {.op = kDirPlus, .prompts = {{{20, "DIRECTION +, CLOCKWISE", true}}}},
    {.op = kDirMinus, .prompts = {{{20, "DIRECTION -, COUNTERCLOCKWISE", true}}}},
    {.op = kAccl, .prompts = {{{20, "ACCELERATION (1-127)"}, {21, "1-SLOW  127-FAST   "}}}},
    {.op = kBase, .prompts = {{{20, "BASE SPEED (5 Hz - 22900 Hz): "}}}},
    {.op = kDecl, .prompts = {{{20, "DECELERATION (1-127)"}, {21, "1-SLOW  127-FAST   "}}}},
    {.op = kFnsh, .prompts = {{{20, "FINISH THE MOVE BEFORE CONTINUING", true}}}},
    {.op = kGo, .prompts = {{{20, "GO (INDEX)"}}}},
    {.op = kHome,
     .prompts = {{{20, "HOME    ENTER TYPE 0 OR 1"}, {21, "0-SOFT & HOME   1-SOFT ONLY  "}}}},
    {.op = kInpt,
     .prompts = {{{20, "INPUT 6 CHARACTERS (ie. 10001X) I6...I1", true},
                  {21, "1-ACTIVE 0-NOT ACTIVE X-DON'T CARE"},
                  {22, "LOOP ON INPUT CONDITION:"}}},
     .questions = {{{},
                    {.fresh_box = true,
                     .prompt = {20, "LOOP TO WHAT LINE NUMBER?", true},
                     .ask_row = 21,
                     .ask_col = 3}}}},
    {.op = kGoto, .prompts = {{{20, "JUMP TO LINE"}}}},
    {.op = kLoop,
     .prompts = {{{20, "LOOP TO LINE NUMBER"}}},
     .questions = {{{}, {.prompt = {21, "HOW MANY TIMES"}}}}},
    {.op = kMax, .prompts = {{{20, "MAX SPEED (5 Hz - 24444 Hz)"}}}},
    {.op = kNum, .prompts = {{{20, "NUMBER OF STEPS TO INDEX (1 - 65535)"}}}},
    {.op = kOut,
     .prompts = {{{20, "ENTER 6 CHARACTERS (ie. 0XX101)", true},
                  {21, "0-OFF, 1-ON, X-NO CHANGE", true},
                  {22, "OUTPUT", true}}},
     .questions = {{{.ask_row = 22, .ask_col = 10}}},
     .explains_refusal = true,
     .fresh_box_before_comment = true},
    {.op = kPos, .prompts = {{{20, "SET POSITION TO MOVE TO   "}}}},
    {.op = kQuit, .prompts = {{{21, MnemonicOf(kQuit)}}}},
    {.op = kUntl,
     .prompts = {{{20, "LOOP UNTIL WHAT VALUE IS VALID "},
                  {21, "TYPE 6 CHARACTERS (X010X1)", true},
                  {22, "1-ON  0-OFF  X-DON'T CARE:"}}},
     .questions = {{{}, {.fresh_box = true, .prompt = {21, "BRANCH TO WHAT LINE "}}}}},
    {.op = kWait, .prompts = {{{21, MnemonicOf(kWait)}}}},
    {.op = kAxis,
     .prompts = {{{20, "ENTER THE NUMBER FOR THE AXES TO BE ON"},
                  {21, "Ex. ENTER AB FOR AXES A AND B TO BE ON"},
                  {22, MnemonicOf(kAxis)}}}},
    {.op = kSetz, .prompts = {{{20, "POSITION SET TO ZERO"}}}},
    {.op = kUnit},
}};
static_assert(CoversEveryOp(kDialogs));

void Show(Screen& s, const Prompt& prompt) {
  // Row 0 marks an unused slot, so the default entries of the prompts and questions arrays print
  // nothing.
  if (prompt.row == 0) return;
  s.Locate(prompt.row, 3);
  s.Print(prompt.text);
  if (prompt.ends_line) s.EndLine();
}

// Exactly six characters, each '0', '1' or uppercase 'X'; a lowercase 'x' is refused.
bool IsPattern(const std::string& answer) {
  return answer.size() == 6 && std::all_of(answer.begin(), answer.end(), [](char ch) {
           return ch == '0' || ch == '1' || ch == 'X';
         });
}

// Bounds are inclusive: for kZeroToOne, "0" and "1" pass and "2" fails; a test outside the listed
// cases fails.
bool Passes(AnswerTest test, const std::string& answer) {
  const float value = TextValue(answer);
  switch (test) {
    case AnswerTest::kNone:
    case AnswerTest::kAny:
      return true;
    case AnswerTest::kAtLeast0:
      return value >= 0;
    case AnswerTest::kAtLeast1:
      return value >= 1;
    case AnswerTest::kZeroToOne:
      return value >= 0 && value <= 1;
    case AnswerTest::kPosition:
      return value >= -kMaxPosition && value <= kMaxPosition;
    case AnswerTest::kPattern:
      return IsPattern(answer);
  }
  return false;
}

// Tells the operator why an output pattern was refused.
void ExplainOutputs(Station& st, const std::string& answer) {
  // A wrong length gets the length message; six characters that are not all 0, 1 or X get the
  // character message.
  ShowKeyMessage(st, answer.size() != 6 ? "ENTER 6 CHARACTERS (ie. 00XX11)"
                                        : "MAKE SURE ALL CHARACTERS ARE: 0,1 & X's");
  DrawDialogBox(st.console);
}

}  // namespace

std::span<const EntryDialog> EntryDialogs() {
  return kDialogs;
}

const EntryDialog* DialogForKey(const std::string& key) {
  // Only a one-character key can name a command; any longer key text gives nullptr.
  if (key.size() != 1) return nullptr;
  const Op op = CommandForKey(key[0]).op;
  // kDialogs is indexed by Index(op), so its entries must stay in Op order.
  return op == kUnknown ? nullptr : &kDialogs[Index(op)];
}

namespace {

// Asks the dialog's questions into `row` (each answer opening with `standing`'s field
// when given). False when an answer was empty; a refused answer asks again.
bool AskParams(Station& st, const EntryDialog& dialog, ProgramLine& row,
               const ProgramLine* standing) {
  Console& c = st.console;
  const Command& command = CommandFor(dialog.op);
  for (;;) {  // one pass per attempt; a refused answer starts the dialog again
    DrawDialogBox(c);
    // The mnemonic is written on every attempt before any answer, so a cancelled dialog has
    // already left it in the row.
    row.Mnemonic = command.mnemonic;
    for (const Prompt& prompt : dialog.prompts) Show(c, prompt);
    bool refused = false;
    for (size_t k = 0; k < command.params.size(); ++k) {
      const AnswerTest test = command.params[k].accepted;
      // A parameter with no test ends the questions, so a command with none goes straight on to
      // the comment.
      if (test == AnswerTest::kNone) break;
      // The first parameter is field 2 and the second field 3.
      const int field = static_cast<int>(k) + 2;
      const Question& question = dialog.questions[k];
      if (question.fresh_box) DrawDialogBox(c);
      Show(c, question.prompt);
      if (question.ask_row != 0) c.Locate(question.ask_row, question.ask_col);
      // When editing, the line's own field stands as the typed answer; a new line starts blank.
      const std::string answer = c.LineInput(standing ? standing->Field(field) : "");
      // An empty answer cancels at once; answers already taken in this attempt stay in the row.
      if (answer.empty()) return false;
      if (!Passes(test, answer)) {
        if (dialog.explains_refusal) ExplainOutputs(st, answer);
        refused = true;
        break;
      }
      // Only a passing answer is stored; after a refusal the row keeps the earlier value until it
      // is asked again.
      row.Field(field) = answer;
    }
    if (refused) continue;
    if (dialog.fresh_box_before_comment) DrawDialogBox(c);
    return true;
  }
}

// The comment question, answered within 24 characters.
std::string AskComment(Station& st, std::string_view standing) {
  Console& c = st.console;
  for (;;) {
    c.Locate(22, 3);
    c.Print("COMMENTS");
    std::string answer = c.LineInput(standing);
    // Exactly 24 characters still pass; with 25 the message shows and the same standing text is
    // offered again.
    if (answer.size() <= kMaxCommentLength) return answer;
    ShowKeyMessage(st, "MAXIMUM COMMENT LENGTH IS 24 CHARACTERS");
    DrawDialogBox(c);
  }
}

}  // namespace

DialogEnd RunEntryDialog(Station& st, const EntryDialog& dialog) {
  const int line = TableRow(st.CurrentLine);
  if (line == 0) return DialogEnd::kCancelled;  // no row to fill
  // The table line itself is filled, so answers land in the table as they are typed.
  if (!AskParams(st, dialog, st.ProgramTable[line], nullptr)) {
    // The half-filled line is dropped and CurrentLine is left where it was.
    RemoveLine(st);
    return DialogEnd::kCancelled;
  }
  EnterComment(st);
  return DialogEnd::kCompleted;
}

DialogEnd EditEntryDialog(Station& st, const EntryDialog& dialog) {
  const int line = TableRow(st.CurrentLine);
  if (line == 0) return DialogEnd::kCancelled;
  const ProgramLine& standing = st.ProgramTable[line];
  // Answers go into a copy, so a cancelled edit leaves the table line untouched.
  ProgramLine edited = standing;
  bool kept = AskParams(st, dialog, edited, &standing);
  if (kept) {
    edited.Comment = AskComment(st, standing.Comment);
    // An empty comment stands for itself only where the line had none.
    kept = !edited.Comment.empty() || standing.Comment.empty();
  }
  // The main menu replaces the dialog box whether or not the edit is kept.
  DrawMainMenu(st.console);
  if (!kept) return DialogEnd::kCancelled;
  edited.TargetDeleted = false;  // its jump was entered afresh
  st.ProgramTable[line] = std::move(edited);
  return DialogEnd::kCompleted;
}

void EnterComment(Station& st) {
  const std::string answer = AskComment(st, "");
  // The comment is stored only when the current line is a table row; CurrentLine advances either
  // way.
  if (const int line = TableRow(st.CurrentLine)) st.ProgramTable[line].Comment = answer;
  DrawMainMenu(st.console);
  // In add mode, the next dialog then fills the following line.
  st.CurrentLine += 1;
}

}  // namespace tqr
