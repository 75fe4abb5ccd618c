#include "board/transfer.h"

#include <cmath>
#include <cstdint>

#include "board/port_map.h"

namespace tqr {
namespace {

// The ports of one axis at one base address.
struct AxisLink {
  uint16_t status;
  uint16_t control;
  uint16_t command;
  uint16_t reply;
  uint8_t strobe;
  uint8_t request;
  uint8_t ready;
  uint8_t replied;
};

AxisLink Resolve(float base, bool axis_a) {
  const port::AxisPorts& axis = axis_a ? port::kAxisA : port::kAxisB;
  return {port::PortNumber(base, port::kStatus),
          port::PortNumber(base, port::kControl),
          port::PortNumber(base, axis.command),
          port::PortNumber(base, axis.reply),
          axis.strobe,
          axis.request,
          axis.ready,
          axis.replied};
}

// Limits of the two waits of one byte: for ready before it, for the card taking it.
struct ByteLimits {
  double ready;
  double taken;
};

// The stop check of a transfer's waits: notes in the link that a stop ended one.
std::function<bool()> StopCheck(BoardLink& link) {
  if (!link.stop_asked) return {};
  return [&link] {
    if (link.stop_asked()) link.stopped = true;
    return link.stopped;
  };
}

// One byte with the handshake; false when a wait ran out or a stop ended it (the
// control port then keeps the value last written). With `anyway` the byte goes out
// even when the wait for ready runs out, and no stop ends its waits.
bool TransferByte(BoardLink& link, const AxisLink& axis, uint8_t byte, ByteLimits limits,
                  bool anyway = false) {
  PortIo& ports = link.ports;
  auto ready = [&] { return (ports.In(axis.status) & axis.ready) != 0; };
  const std::function<bool()> stop = anyway ? std::function<bool()>{} : StopCheck(link);
  if (!PollUntil(link.clock, limits.ready, ready, stop) && !anyway) {
    link.refused_busy = true;
    return false;
  }
  ports.Out(axis.control, port::kBeforeCommand);
  ports.Out(axis.command, byte);
  ports.Out(axis.control, axis.strobe);
  if (!PollUntil(
          link.clock, limits.taken, [&] { return !ready(); }, stop)) {
    link.refused_busy = false;
    return false;
  }
  ports.Out(axis.control, port::kIdle);
  return true;
}

// Whether a halted or stopped link keeps this transfer from the ports.
bool Halted(const BoardLink& link) {
  return link.refused != 0 || link.stopped;
}

// Notes a byte that `axis_a` or B did not take, unless a stop ended its wait; always
// the time-limit status.
BoardStatus Refused(BoardLink& link, bool axis_a) {
  if (link.halt_on_refusal && !link.stopped) link.refused = axis_a ? 1 : 2;
  return kStatusTimedOut;
}

// Low 8 bits of a whole number held as a double, without overflow on any value.
uint8_t LowBits(double whole) {
  if (!std::isfinite(whole)) return 0;
  return static_cast<uint8_t>(static_cast<int>(std::fmod(whole, 256.0)));
}

}  // namespace

std::array<uint8_t, 2> NumberBytes(double value) {
  // fmod keeps the sign of n and the division by 256 is exact, so these are the
  // remainder and the truncated quotient.
  const double n = std::nearbyint(value);  // halfway goes to even
  return {LowBits(n), LowBits(std::trunc(n / 256.0))};
}

int TestReadyFlag(BoardLink& link, float base, float axis) {
  const AxisLink a = Resolve(base, axis == 1);
  return (link.ports.In(a.status) & a.ready) ? 0 : 1;
}

int TestReplyFlag(BoardLink& link, float base, float axis) {
  const AxisLink a = Resolve(base, axis == 1);
  return (link.ports.In(a.status) & a.replied) ? 0 : 1;
}

BoardStatus SendText(BoardLink& link, float base, float axis, std::string_view text) {
  if (axis != 1 && axis != 2) return kStatusOk;
  if (Halted(link)) return kStatusTimedOut;
  const AxisLink a = Resolve(base, axis == 1);
  const ByteLimits limits =
      axis == 1 ? ByteLimits{kTextLimit, kTextLimit} : ByteLimits{kUnlimitedWaitBound, kTextLimit};
  for (char c : text) {
    if (!TransferByte(link, a, static_cast<uint8_t>(c), limits)) return Refused(link, axis == 1);
  }
  return kStatusOk;
}

BoardStatus SendTextAnyway(BoardLink& link, float base, float axis, std::string_view text) {
  if (axis != 1 && axis != 2) return kStatusOk;
  const AxisLink a = Resolve(base, axis == 1);
  for (char c : text) {
    if (!TransferByte(link, a, static_cast<uint8_t>(c), {kTextLimit, kTextLimit}, true))
      return kStatusTimedOut;
  }
  return kStatusOk;
}

BoardStatus SendNumber(BoardLink& link, float base, float axis, double value, int count) {
  if (count != 1 && count != 2) return kStatusOk;
  if (Halted(link)) return kStatusTimedOut;
  const bool axis_a = axis == 1;
  const AxisLink a = Resolve(base, axis_a);
  const auto [low, high] = NumberBytes(value);
  constexpr double kBound = kUnlimitedWaitBound;
  if (count == 1) {
    const ByteLimits limits = axis_a ? ByteLimits{kNumberLimit, kBound}  //
                                     : ByteLimits{kBound, kNumberLimit};
    return TransferByte(link, a, low, limits) ? kStatusOk : Refused(link, axis_a);
  }
  const ByteLimits low_limits = axis_a ? ByteLimits{kBound, kBound}  //
                                       : ByteLimits{kBound, kNumberLimit};
  if (!TransferByte(link, a, low, low_limits)) return Refused(link, axis_a);
  if (!TransferByte(link, a, high, ByteLimits{kBound, kBound})) return Refused(link, axis_a);
  return kStatusOk;
}

int ReadByte(BoardLink& link, float base, float axis, BoardStatus* status) {
  if (status) *status = kStatusOk;
  const AxisLink a = Resolve(base, axis == 1);
  PortIo& ports = link.ports;
  auto ready = [&] { return (ports.In(a.status) & a.ready) != 0; };
  auto answered = [&] { return (ports.In(a.status) & (a.ready | a.replied)) == 0; };
  const std::function<bool()> stop = StopCheck(link);
  if (link.stopped || !PollUntil(link.clock, kUnlimitedWaitBound, ready, stop)) {
    if (status) *status = kStatusTimedOut;
    return 0;
  }
  ports.Out(a.control, a.request);
  if (!PollUntil(link.clock, kUnlimitedWaitBound, answered, stop)) {
    if (status) *status = kStatusTimedOut;
    return 0;
  }
  const uint8_t byte = ports.In(a.reply);
  ports.Out(a.control, port::kIdle);
  return byte;
}

void ShortPause(BoardLink& link) {
  constexpr double kPause = 0.1;  // seconds
  const double start = link.clock.Now();
  while (link.clock.Now() - start < kPause) link.clock.Nap();
}

}  // namespace tqr
