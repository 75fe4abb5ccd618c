// What the terminal sends, as the station's keys.
#include "console/key_decoding.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <gtest/gtest.h>

#include "console/keys.h"

namespace tqr {
namespace {

TEST(DecodeCharacter, MapsTheTerminalsCharactersToKeys) {
  const struct {
    uint32_t ch;
    DecodedKey key;
  } cases[] = {
      {'a', {"a"}},
      {'8', {"8"}},
      {'\r', {key::kEnter}},
      {'\n', {key::kEnter}},
      {127, {key::kBackspace}},
      {8, {key::kBackspace}},
      {27, {key::kEscape}},
      {0xE9, {}},  // not on the station's keyboard
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeCharacter(c.ch), c.key) << c.ch;
}

TEST(DecodeKeyCode, MapsCodesByTheTerminalsOwnNumbers) {
  const int keypad_one = KEY_MAX + 1;  // a code the front end gave "\033Oq"
  // VT100 names its keypad 1 "a1": the sequence it sends got that code.
  const KeyCodes vt100{.keypad = {{keypad_one, "1"}, {KEY_A1, "1"}}, .shift_function_offset = 12};
  const KeyCodes xterm{.keypad = {{keypad_one, "1"}}, .shift_function_offset = 12};
  const KeyCodes linux_console{.keypad = {}, .shift_function_offset = 10};
  const struct {
    const KeyCodes& codes;
    int code;
    DecodedKey key;
  } cases[] = {
      {xterm, KEY_F(1), {key::F(1)}},
      {xterm, KEY_F(10), {key::F(10)}},
      {xterm, KEY_UP, {key::kUp}},
      {xterm, KEY_NPAGE, {key::kPageDown}},
      {xterm, KEY_ENTER, {key::kEnter}},
      {xterm, keypad_one, {"1"}},
      // The keypad's own sequence wins over terminfo's name for the same code.
      {vt100, KEY_A1, {"1"}},
      {linux_console, KEY_C1, {"1"}},
      {linux_console, KEY_A1, {"7"}},
      {linux_console, KEY_B2, {"5"}},
      // Shift-F keys reach only a panel.
      {xterm, KEY_F(13), {key::ShiftF(1), false}},
      {xterm, KEY_F(20), {key::ShiftF(8), false}},
      {linux_console, KEY_F(18), {key::ShiftF(8), false}},
      {linux_console, KEY_F(11), {key::ShiftF(1), false}},
      {xterm, KEY_F(11), {"", false}},  // xterm's F11: no key of the station
      {xterm, KEY_MOUSE, {"", false}},
  };
  for (const auto& c : cases) {
    const DecodedKey got = DecodeKeyCode(c.codes, c.code);
    EXPECT_EQ(got.key, c.key.key) << c.code;
    EXPECT_EQ(got.station_reads, c.key.station_reads) << c.code;
  }
}

}  // namespace
}  // namespace tqr
