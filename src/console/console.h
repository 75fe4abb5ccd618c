#pragma once
// The console: the screen plus the keyboard, the bell and line entry.

#include <functional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace tqr {

class Console : public Screen {
 public:
  virtual ~Console() = default;
  // Never waits: "" / one character / NUL + scan code (see keys.h).
  virtual std::string ReadKey() = 0;
  // Called by every loop that waits for a key after an empty ReadKey(). The terminal
  // sleeps until a key, a signal or a resize arrives; tests return at once.
  virtual void Idle() = 0;
  // Sleeps on the keyboard for at most `seconds` and returns as soon as a key waits,
  // for waits that also watch the clock or the card (a WAIT line, a moving axis).
  // Tests return at once.
  virtual void IdleFor(double seconds) = 0;
  virtual void Bell() = 0;
  // Shows the screen as it stands now, for waits that read no key (pauses).
  virtual void Present() {}

  // A key that acts wherever the station reads keys (the stop key for the card):
  // front ends offer every key to `hook` before the station may read it, and the
  // station never reads one the hook took (returned true for).
  using KeyHook = std::function<bool(std::string_view key)>;
  void SetKeyHook(KeyHook hook) { key_hook_ = std::move(hook); }

  // Keys that must act at once (a run's stop keys while a run is on): front ends read
  // the terminal into their queue as input arrives and put these ahead of the keys
  // queued before them, and keep them where every other key is dropped (the note of a
  // terminal too small).
  using UrgentKeys = std::function<bool(std::string_view key)>;
  void SetUrgentKeys(UrgentKeys urgent) { urgent_ = std::move(urgent); }
  // Whether an urgent key waits to be read, after taking what the terminal has; never
  // waits. For the driver's long waits, which read no keys.
  virtual bool UrgentKeyWaiting() { return false; }

  // Waits until a key is pressed and returns it.
  std::string WaitKey();
  // Shows "? " at the cursor, echoes the operator's typing up to Enter and returns it
  // ("" for Enter alone). Takes printable characters up to the end of the field,
  // except the double quote, which would break a saved program file: the field ends
  // before the frame of the box it stands in (a dialog, the terminal's prompt box), or
  // at the end of the screen row. A character past the end rings the bell. Backspace
  // removes the last character, Escape everything typed so far. An answer may open
  // with `standing` already typed (a value to change in place).
  std::string LineInput(std::string_view standing = {});
  // Prints `prompt`, then line entry read as a number: "" gives 0, text that is not
  // a number brings "Redo from start" and the question again.
  double NumberInput(std::string_view prompt = "");

 protected:
  // The last column an answer started at the cursor may fill: the one before the
  // first box frame to the right on the cursor's row, or the row's last.
  int FieldEnd() const;
  // Whether the key hook took `key`.
  bool TakenByHook(std::string_view key) { return key_hook_ && key_hook_(key); }
  bool IsUrgent(std::string_view key) const { return urgent_ && urgent_(key); }

 private:
  KeyHook key_hook_;
  UrgentKeys urgent_;
};

// Whether `text` is a number the numeric line entry takes: blanks, an optional
// sign, digits with an optional point, an optional exponent (E or D).
bool ParseNumber(std::string_view text, double* value);

// Waits for any key and drops it (the terminal's input display).
void WaitForAnyKey(Console& console);

}  // namespace tqr
