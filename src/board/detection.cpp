#include "board/detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "board/axis_parameters.h"
#include "board/motion.h"
#include "board/port_map.h"

namespace tqr {
namespace {

// The longest a stop write waits for the axis to show it has seen it.
constexpr double kStopPause = 0.1;  // seconds

// Defaults of a reset axis.
constexpr float kDefaultAcceleration = 10;
constexpr float kDefaultDeceleration = 10;
constexpr float kDefaultBaseSpeed = 400;   // Hz
constexpr float kDefaultMaxSpeed = 1000;   // Hz
constexpr float kDefaultIndexCount = 400;  // steps

// The ports of one axis at one base address.
class AxisIo {
 public:
  AxisIo(BoardLink& link, float base, float axis)
      : link_(link),
        axis_(axis == 1 ? port::kAxisA : port::kAxisB),
        status_(port::PortNumber(base, port::kStatus)),
        control_(port::PortNumber(base, port::kControl)),
        command_(port::PortNumber(base, axis_.command)),
        reply_(port::PortNumber(base, axis_.reply)) {}

  bool Ready() { return (link_.ports.In(status_) & axis_.ready) != 0; }
  void Control(uint8_t value) { link_.ports.Out(control_, value); }
  void Command(uint8_t byte) { link_.ports.Out(command_, byte); }
  int Reply() { return link_.ports.In(reply_); }
  uint8_t Strobe() const { return axis_.strobe; }
  uint8_t Request() const { return axis_.request; }

  // Waits for the ready bit set, the ready bit clear, or both the ready bit and the
  // reply flag clear (a reply byte waits); false when `limit` seconds pass first. The
  // waits of the test have no limit of their own and get the driver's bound.
  bool WaitReady(double limit = kUnlimitedWaitBound) {
    return Wait(limit, [&](uint8_t s) { return (s & axis_.ready) != 0; });
  }
  bool WaitNotReady(double limit = kUnlimitedWaitBound) {
    return Wait(limit, [&](uint8_t s) { return (s & axis_.ready) == 0; });
  }
  bool WaitAnswered() {
    const uint8_t both = axis_.ready | axis_.replied;
    return Wait(kUnlimitedWaitBound, [&](uint8_t s) { return (s & both) == 0; });
  }

 private:
  template <class Done>
  bool Wait(double limit, Done done) {
    return PollUntil(link_.clock, limit, [&] { return done(link_.ports.In(status_)); });
  }

  BoardLink& link_;
  const port::AxisPorts& axis_;
  uint16_t status_;
  uint16_t control_;
  uint16_t command_;
  uint16_t reply_;
};

// "N" with the test count, then "VN"; false at the first byte that is not taken (a
// missing axis would otherwise cost every later byte its full wait).
bool SendTestCount(BoardLink& link, float base, float axis, int count) {
  return SendText(link, base, axis, "N") == kStatusOk &&
         SendNumber(link, base, axis, count, 2) == kStatusOk &&
         SendText(link, base, axis, "VN") == kStatusOk;
}

// Axis A's two reply bytes, low first; nothing when a bound runs out. The control
// port is left holding the read request.
std::optional<int> ReadBackA(AxisIo& a) {
  if (!a.WaitReady()) return std::nullopt;
  a.Control(a.Request());
  if (!a.WaitAnswered()) return std::nullopt;
  const int low = a.Reply();
  a.Control(port::kIdle);
  if (!a.WaitReady()) return std::nullopt;
  a.Control(a.Request());
  if (!a.WaitAnswered()) return std::nullopt;
  const int high = a.Reply();
  if (!a.WaitNotReady()) return std::nullopt;
  return high * 256 + low;
}

// Axis B's two reply bytes, low first; nothing when a bound runs out.
std::optional<int> ReadBackB(AxisIo& b) {
  if (!b.WaitReady()) return std::nullopt;
  b.Control(b.Request());
  if (!b.WaitAnswered()) return std::nullopt;
  const int low = b.Reply();
  if (!b.WaitNotReady()) return std::nullopt;
  b.Control(port::kIdle);
  if (!b.WaitReady()) return std::nullopt;
  b.Control(b.Request());
  if (!b.WaitAnswered()) return std::nullopt;
  const int high = b.Reply();
  b.Control(port::kIdle);
  return high * 256 + low;
}

// Three stop writes to one axis, without looking whether it can take them. Each
// strobe and each end of it gets up to a short pause for the card to see it; the
// pause ends early when the ready bit shows the axis has acted: cleared by a byte
// taken (only meaningful when it was set before the strobe), set again after 7.
// False at the first stop write an axis showing ready does not take: nothing there
// takes bytes, and every further byte would only wait out its limit.
bool StopAxis(BoardLink& link, float base, float axis) {
  AxisIo a(link, base, axis);
  for (int round = 0; round < 3; ++round) {
    const bool ready_before = a.Ready();
    a.Control(port::kBeforeCommand);
    a.Command('Q');
    a.Control(a.Strobe());
    if (ready_before) {
      if (!a.WaitNotReady(kStopPause)) {
        a.Control(port::kIdle);
        return false;
      }
    } else {
      ShortPause(link);  // a busy axis shows nothing: give it the whole pause
    }
    a.Control(port::kIdle);
    a.WaitReady(kStopPause);
  }
  return true;
}

}  // namespace

StoppedAxes StopAxes(BoardLink& link, float base, StoppedAxes which) {
  StoppedAxes took{false, false};
  if (which.a) took.a = StopAxis(link, base, 1);
  if (which.b) took.b = StopAxis(link, base, 2);
  return took;
}

float DetectBoard(BoardLink& link, float base) {
  float answer = kNoAxis;

  AxisIo a(link, base, 1);
  std::optional<int> value;
  if (SendTestCount(link, base, 1, kTestCountA)) value = ReadBackA(a);
  a.Control(port::kIdle);
  if (value == kTestCountA) answer = kAxisAOnly;

  AxisIo b(link, base, 2);
  value.reset();  // axis A's answer must not count for axis B
  if (b.WaitReady() && SendTestCount(link, base, 2, kTestCountB)) value = ReadBackB(b);
  if (!value) b.Control(port::kIdle);  // no strobe or request left standing
  if (value == kTestCountB) answer = answer == kAxisAOnly ? kBothAxes : kAxisBOnly;
  return answer;
}

BoardStatus InitAxis(BoardLink& link, float base, float axis) {
  if (axis != 1 && axis != 2) {
    const BoardStatus a = InitAxis(link, base, 1);
    return std::max(a, InitAxis(link, base, 2));
  }
  if (!StopAxis(link, base, axis)) return kStatusTimedOut;
  if (SetAcceleration(link, base, axis, kDefaultAcceleration) != kStatusOk) return kStatusTimedOut;
  BoardStatus status = kStatusOk;
  auto note = [&](BoardStatus s) { status = std::max(status, s); };
  note(SetDeceleration(link, base, axis, kDefaultDeceleration));
  note(SetSpeeds(link, base, axis, kDefaultBaseSpeed, kDefaultMaxSpeed));
  note(SetIndexCount(link, base, axis, kDefaultIndexCount));
  note(SetDirectionPlus(link, base, axis));
  WriteOutputs(link, base, std::array<float, 6>{});
  note(ZeroPosition(link, base, axis));
  return status;
}

bool CodeHasAxis(float code, int axis) {
  if (axis == 1) return code == kAxisAOnly || code == kBothAxes;
  return code == kBothAxes || code == kAxisBOnly;
}

bool AddressAccepted(float address) {
  return address >= kLowestAddress && address <= kHighestAddress;
}

}  // namespace tqr
