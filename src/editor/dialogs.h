#pragma once
// The command entry dialogs: one skeleton driven by one row of data per command.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "station/station.h"

namespace tqr {

// A text printed at column 3 of a dialog row.
struct Prompt {
  int row = 0;  // 20 to 22; 0 for no prompt
  std::string_view text = {};
  bool ends_line = false;  // otherwise the cursor stays behind the text
};

// What an answer must be to be stored; an empty answer always cancels.
enum class AnswerTest {
  kNone,            // no question
  kAny,             // any non-empty text
  kAtLeast0,        // TextValue >= 0
  kAtLeast1,        // TextValue >= 1
  kZeroToOne,       // 0 <= TextValue <= 1
  kPosition,        // -8388608 <= TextValue <= 8388608 (steps)
  kPattern,         // six characters, each "0", "1" or "X"
  kOutputsPattern,  // a pattern; a refused one is explained and waits for a key
};

struct Question {
  AnswerTest test = AnswerTest::kNone;
  int field = 0;           // ProgramLine column the answer goes to (2 or 3)
  bool fresh_box = false;  // a fresh dialog box before this question's prompt
  Prompt prompt = {};      // shown right before the question
  int ask_row = 0;         // where "? " goes; 0: right behind the text printed last
  int ask_col = 0;
};

struct EntryDialog {
  std::string_view keys = {};  // the command keys that open it, upper and lower case
  std::string_view mnemonic = {};
  std::array<Prompt, 3> prompts = {};  // shown first, in order
  std::array<Question, 2> questions = {};
  bool fresh_box_before_comment = false;
};

// The twenty dialogs, one per editor command.
std::span<const EntryDialog> EntryDialogs();
// The dialog a key opens in insert and add mode, or nullptr for any other key.
const EntryDialog* DialogForKey(const std::string& key);

// Whether an entry dialog filled the line or removed it.
enum class DialogEnd { kCompleted, kCancelled };

// Writes line CurrentLine: the mnemonic, the answers as typed and the comment, then
// moves CurrentLine to the next line. An empty answer removes the line (DeleteLine)
// and leaves CurrentLine. A refused answer starts the dialog again.
DialogEnd RunEntryDialog(Station& st, const EntryDialog& dialog);
// Asks for the comment (at most 24 characters) of line CurrentLine, puts the main-mode
// keys back in place of the dialog box and moves CurrentLine to the next line.
void EnterComment(Station& st);

}  // namespace tqr
