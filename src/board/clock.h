#pragma once
// Time for every limit, pause and WAIT of the station: monotonic seconds.

#include <chrono>
#include <functional>
#include <thread>

namespace tqr {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary start; never jumps back.
  virtual double Now() = 0;
  // Gives the processor away for a short slice (about 1 ms) inside a long wait.
  virtual void Nap() = 0;
};

// The real clock: std::chrono::steady_clock.
class SteadyClock final : public Clock {
 public:
  double Now() override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  void Nap() override {
    if (safe_point_) safe_point_();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Runs `safe_point` at every nap: waits that read no keys for long (a card that does
  // not answer or is busy moving, a spooler) still let a pending end from outside take
  // its course, and what shows the card keep up with it.
  void SetSafePoint(std::function<void()> safe_point) { safe_point_ = std::move(safe_point); }

 private:
  std::function<void()> safe_point_;
};

// Test clock: every read advances it by a fixed step, so every bounded wait ends
// without a real sleep.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(double step = 0.001, double start = 1000.0) : now_(start), step_(step) {}
  double Now() override {
    double t = now_;
    now_ += step_;
    return t;
  }
  void Nap() override { now_ += step_; }
  // Moves time on without a read (a test's "meanwhile").
  void Advance(double seconds) { now_ += seconds; }
  double Peek() const { return now_; }
  void SetStep(double step) { step_ = step; }

 private:
  double now_;
  double step_;
};

}  // namespace tqr
