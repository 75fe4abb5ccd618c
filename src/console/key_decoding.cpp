#include "console/key_decoding.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <array>

#include "console/extra_keys.h"
#include "console/keys.h"

namespace tqr {
namespace {

// Key codes of ncurses and the keys they are on the station's keyboard.
struct CodeKey {
  int code;
  const std::string& key;
};
const std::string kKeypad1 = "1", kKeypad3 = "3", kKeypad5 = "5", kKeypad7 = "7", kKeypad9 = "9";
const auto kCodeKeys = std::to_array<CodeKey>({
    {KEY_UP, key::kUp},
    {KEY_DOWN, key::kDown},
    {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight},
    {KEY_PPAGE, key::kPageUp},
    {KEY_NPAGE, key::kPageDown},
    {KEY_HOME, key::kHome},
    {KEY_END, key::kEnd},
    {KEY_IC, key::kInsert},
    {KEY_DC, key::kDelete},
    {KEY_BACKSPACE, key::kBackspace},
    // The keypad keys that terminfo names, by their place on the keypad: for terminals
    // whose keypad sends no application sequences (the Linux console's keypad 5).
    {KEY_ENTER, key::kEnter},
    {KEY_A1, kKeypad7},
    {KEY_A3, kKeypad9},
    {KEY_B2, kKeypad5},
    {KEY_C1, kKeypad1},
    {KEY_C3, kKeypad3},
});

}  // namespace

// (The Linux console sends "l" for the plus key, xterm "k".)
const std::vector<KeypadSequence> kKeypadSequences = {
    {"\033Op", "0"}, {"\033Oq", "1"}, {"\033Or", "2"},  {"\033Os", "3"}, {"\033Ot", "4"},
    {"\033Ou", "5"}, {"\033Ov", "6"}, {"\033Ow", "7"},  {"\033Ox", "8"}, {"\033Oy", "9"},
    {"\033On", "."}, {"\033Ok", "+"}, {"\033Ol", "+"},  {"\033Om", "-"}, {"\033Oj", "*"},
    {"\033Oo", "/"}, {"\033OX", "="}, {"\033OM", "\r"},
};

DecodedKey DecodeCharacter(uint32_t ch) {
  switch (ch) {
    case '\n':
    case '\r':
      return {key::kEnter};
    case 127:
    case 8:
      return {key::kBackspace};
    default:
      if (ch < 128) return {std::string(1, static_cast<char>(ch))};
      return {};  // not a key of the station's keyboard
  }
}

DecodedKey DecodeKeyCode(const KeyCodes& codes, int code) {
  // The keypad's sequences come first: the sequence tells the key, where terminfo's
  // names for it do not (VT100's names keypad 1 "a1", the upper left key).
  for (const auto& [keypad_code, key] : codes.keypad)
    if (keypad_code == code) return {key};
  if (code >= KEY_F(1) && code <= KEY_F(10)) return {key::F(code - KEY_F(0))};
  for (const CodeKey& k : kCodeKeys)
    if (k.code == code) return {k.key};
  return {ShiftFunctionKey(code - KEY_F0, codes.shift_function_offset), false};
}

}  // namespace tqr
