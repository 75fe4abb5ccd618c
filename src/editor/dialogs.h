#pragma once
// The command entry dialogs: one skeleton driven by one row of data per command.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "program/command_set.h"
#include "station/station.h"

namespace tqr {

// A text printed at column 3 of a dialog row.
struct Prompt {
  int row = 0;  // 20 to 22; 0 for no prompt
  std::string_view text = {};
  bool ends_line = false;  // otherwise the cursor stays behind the text
};

// The question for parameter k of the command (Param1, then Param2), where its row
// of the command set has an answer test.
struct Question {
  bool fresh_box = false;  // a fresh dialog box before this question's prompt
  Prompt prompt = {};      // shown right before the question
  int ask_row = 0;         // where "? " goes; 0: right behind the text printed last
  int ask_col = 0;
};

// The layout of one command's dialog; what each answer must be comes from the
// command set.
struct EntryDialog {
  Op op = Op::kUnknown;
  std::array<Prompt, 3> prompts = {};  // shown first, in order
  std::array<Question, 2> questions = {};
  bool explains_refusal = false;  // a refused pattern is explained, until a key
  bool fresh_box_before_comment = false;
};

// The dialog of every command in Op order (UNIT's has nothing to ask: it is never
// entered).
std::span<const EntryDialog> EntryDialogs();
// The dialog a key opens in insert and add mode, or nullptr for any other key.
const EntryDialog* DialogForKey(const std::string& key);

// Whether an entry dialog filled the line or removed it.
enum class DialogEnd { kCompleted, kCancelled };

// Writes line CurrentLine: the mnemonic, the answers as typed and the comment, then
// moves CurrentLine to the next line. An empty answer removes the line (RemoveLine)
// and leaves CurrentLine. A refused answer starts the dialog again.
DialogEnd RunEntryDialog(Station& st, const EntryDialog& dialog);
// Changes line CurrentLine in place: each answer and then the comment open with the
// line's own values. An empty answer (an emptied comment where the line had one)
// leaves the line as it was; the number, breakpoint and offset always stay.
DialogEnd EditEntryDialog(Station& st, const EntryDialog& dialog);
// Asks for the comment (at most 24 characters) of line CurrentLine, puts the main-mode
// keys back in place of the dialog box and moves CurrentLine to the next line.
void EnterComment(Station& st);

}  // namespace tqr
