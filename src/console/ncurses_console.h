#pragma once
// The console on a real terminal through ncursesw.

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "console/console.h"

namespace tqr {

class NcursesConsole final : public Console {
 public:
  // Takes over the terminal; nullptr (with the reason in `error`) when it cannot.
  static std::unique_ptr<NcursesConsole> Start(std::string* error);
  ~NcursesConsole() override;  // gives the terminal back

  std::string ReadKey() override;
  void Idle() override;
  void IdleFor(double seconds) override;
  void Bell() override;
  // Sends the cells that changed since the last time, and places the cursor.
  void Present() override;

 private:
  NcursesConsole() = default;
  // Reads what the terminal has (waiting up to `wait_ms`) into the pending keys.
  void Poll(int wait_ms);
  bool TooSmall() const;

  std::deque<std::string> pending_;
  std::array<Cell, kRows * kCols> shown_{};  // what the terminal shows
  bool shown_valid_ = false;
  uint64_t shown_version_ = ~uint64_t{0};
  int shown_cursor_ = -1;  // -1 hidden, else row * 100 + column
  bool small_note_ = false;
};

}  // namespace tqr
