#pragma once
// A console for tests: keys are queued up front and the screen is read back.

#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/keys.h"

namespace tqr {

// Thrown when the station waits for a key that the script does not hold, so a test
// can stop a loop that never returns and look at the state it reached.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the script of keys ran out") {}
};

class ScriptedConsole final : public Console {
 public:
  // Queues one key (a key text as in keys.h).
  ScriptedConsole& Key(const std::string& key) {
    keys_.push_back(key);
    return *this;
  }
  ScriptedConsole& Keys(std::initializer_list<std::string> keys) {
    for (const auto& k : keys) keys_.push_back(k);
    return *this;
  }
  // Queues each character of `text` as a key; `Line` adds Enter behind it.
  ScriptedConsole& Type(const std::string& text) {
    for (char ch : text) keys_.push_back(std::string(1, ch));
    return *this;
  }
  ScriptedConsole& Line(const std::string& text) { return Type(text).Key(key::kEnter); }

  std::string ReadKey() override {
    ++reads_;
    while (!keys_.empty()) {
      std::string key = keys_.front();
      keys_.pop_front();
      if (!TakenByHook(key)) return key;
    }
    return "";
  }
  void Idle() override {
    if (keys_.empty()) throw ScriptExhausted();
  }
  void IdleFor(double seconds) override {
    ++idles_for_;
    if (on_idle_for) on_idle_for(seconds);
  }
  void Bell() override { ++bells_; }
  // Every queued key counts as typed already.
  bool UrgentKeyWaiting() override {
    if (on_key_check) on_key_check();
    for (const auto& key : keys_)
      if (IsUrgent(key)) return true;
    return false;
  }

  // Called by IdleFor with its seconds, so a test can let them pass on a fake clock.
  std::function<void(double seconds)> on_idle_for;
  // Called whenever the station looks for an urgent key without reading one (the
  // driver's long waits), so a test can type one meanwhile.
  std::function<void()> on_key_check;

  size_t Pending() const { return keys_.size(); }
  int Bells() const { return bells_; }
  long Reads() const { return reads_; }
  long TimedIdles() const { return idles_for_; }

 private:
  std::deque<std::string> keys_;
  int bells_ = 0;
  long reads_ = 0;
  long idles_for_ = 0;
};

}  // namespace tqr
