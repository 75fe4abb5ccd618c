#pragma once
// What ncurses reads from the terminal, as keys of the station's keyboard: a pure
// function of the character or key code received and of the codes this terminal gave.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tqr {

// The numeric keypad in application mode sends Escape, "O" and a letter; each types
// what the same key of the main keyboard types.
struct KeypadSequence {
  const char* sequence;
  const char* key;
};
extern const std::vector<KeypadSequence> kKeypadSequences;

// Key codes that depend on the terminal, found when the front end starts.
struct KeyCodes {
  std::vector<std::pair<int, std::string>> keypad;  // a keypad sequence's code, its key
  int shift_function_offset = 12;                   // Shift-Fn is F(n + this)
};

struct DecodedKey {
  std::string key;            // keys.h; "" for none of the station's keys
  bool station_reads = true;  // false: Shift-F1 to Shift-F10, for a side panel only
  bool operator==(const DecodedKey&) const = default;
};

// A character read (not a key code).
DecodedKey DecodeCharacter(uint32_t ch);
// A key code read (KEY_UP, KEY_F(n), a keypad code...), on a terminal with `codes`.
DecodedKey DecodeKeyCode(const KeyCodes& codes, int code);

}  // namespace tqr
