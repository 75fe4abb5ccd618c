#pragma once
// The console on a real terminal through ncursesw.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_decoding.h"
#include "console/side_panel.h"

namespace tqr {

class NcursesConsole final : public Console {
 public:
  // Colour pairs are made as the screen first needs them: the station draws with about
  // a dozen foreground/background combinations, and the terminals of 8 colours (the
  // Linux console, xterm, screen) have 64 pairs, too few for all 128. With 8 colours a
  // bright foreground is its colour in bold.
  struct Colours {
    bool on = false;
    bool sixteen = false;              // foregrounds 8 to 15 are colours of their own
    std::array<short, 16 * 8> pair{};  // by foreground * 8 + background: 0 not made, -1 none
    int next = 1;
  };

  // Takes over the terminal; nullptr (with the reason in `error`) when it cannot.
  static std::unique_ptr<NcursesConsole> Start(std::string* error);
  ~NcursesConsole() override;  // gives the terminal back (when Finish has not)

  std::string ReadKey() override;
  // Sleeps until a key, a signal or a resize arrives.
  void Idle() override;
  void IdleFor(double seconds) override;
  void Bell() override;
  bool UrgentKeyWaiting() override;
  // Sends the cells that changed since the last time, and places the cursor.
  void Present() override;

  // The last word of a station that ends, from outside (a hangup, SIGTERM, Ctrl-C: at
  // the next key read or wait) or by quitting (Finish): called once, while the terminal
  // is still taken over. Returns a line for the operator, printed once the terminal is
  // given back ("" for none). Ended from outside, the station then ends by the signal.
  using EndingHook = std::function<std::string()>;
  void OnEnding(EndingHook hook) { ending_hook_ = std::move(hook); }
  // Quitting: the last word, the whole terminal given back clean, then the word's line
  // on standard error. Every key typed while the terminal is too small for the station
  // is dropped, so that nothing typed blind acts once the terminal is large enough; F9
  // and F10 then ask for the station to end.
  void Finish();
  // Ends the station now when a signal (or a vanished terminal) asked for it, by that
  // signal, or F9 or F10 at the "enlarge" note did, by Finish and status 0: key reads
  // and waits do this themselves; long waits that read no keys call it as they nap.
  void EndIfAsked();

  // A panel to draw to the right of the station's screen while the terminal has room
  // for it (nullptr for none). It takes the keys it wants only while it shows.
  void SetSidePanel(SidePanel* panel);
  // Sends the side panel's changes alone, for long waits that read no keys (a card's
  // handshake, a pause): the station's own cells wait for its next key read or wait.
  void FollowPanel();

 private:
  NcursesConsole() = default;
  // The front end's one wait: sleeps until a key, a signal or a resize arrives, or
  // `seconds` pass (negative for no limit), then takes the keys that came.
  void Wait(double seconds);
  // Moves the keys the terminal has into the pending keys, without waiting.
  void TakeKeys();
  [[noreturn]] void End(int sig);
  // The ending hook's line (once), then the terminal given back: cleared first where
  // it shows more than the station's screen (a side panel, the note of a small
  // terminal), since a terminal without an alternate screen would keep showing it.
  std::string SayLastWordAndLeave();
  bool TooSmall() const;
  // Whether ReadKey has a key to give: the first queued one, unless the terminal is too
  // small for the station and it is not an urgent key.
  bool KeyToRead() const;
  // The columns the panel takes beside the screen, and whether it shows there.
  int PanelWidth();
  bool PanelShows();
  // Sends the panel's cells that changed, or all of them after a repaint; whether
  // anything was sent.
  bool PresentPanel();
  // Offers a key to the key hook, then to the panel that shows; one they leave is queued
  // if the station reads it.
  void Deliver(DecodedKey decoded);

  Colours colours_;
  KeyCodes key_codes_;  // the keypad's codes and the Shift-F offset of this terminal
  std::deque<std::string> pending_;
  bool keys_current_ = false;                // a wait just ended with nothing new from the terminal
  bool ending_ = false;                      // the last word is being said
  bool quit_at_note_ = false;                // F9 or F10 at the "enlarge" note
  bool finished_ = false;                    // the terminal is given back
  std::array<Cell, kRows * kCols> shown_{};  // what the terminal shows
  bool shown_valid_ = false;
  uint64_t shown_version_ = ~uint64_t{0};
  int shown_cursor_ = -1;  // -1 hidden, else row * 100 + column
  bool small_note_ = false;
  EndingHook ending_hook_;
  SidePanel* panel_ = nullptr;
  std::vector<Cell> panel_cells_;  // drawn by the panel
  std::vector<Cell> panel_shown_;  // what the terminal shows of it
  bool panel_valid_ = false;       // false: the terminal shows none of it
};

}  // namespace tqr
