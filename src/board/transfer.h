#pragma once
// Byte transfer with the card: flag tests, command letters and values with the
// handshake, reply bytes, and the short pause.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "board/clock.h"
#include "board/port_io.h"

namespace tqr {

// The ports and the clock every driver operation works through.
struct BoardLink {
  PortIo& ports;
  Clock& clock;
  // With `halt_on_refusal`, the first byte an axis does not take halts the link: that
  // axis goes into `refused` (1 A, 2 B) and SendText and SendNumber send nothing more
  // through the link, reporting status 1 at once. Without it every transfer is tried,
  // as the byte transfer is written.
  bool halt_on_refusal = false;
  int refused = 0;
  // The latest byte an axis did not take never went out: the axis was not ready for
  // it, as an axis is while it moves or runs its program. False when the axis did not
  // take a byte it was strobed with, as a missing or stuck card does.
  bool refused_busy = false;
  // Asked while a long wait naps: true (an operator's stop) ends the wait at once with
  // status 1 and sets `stopped`; the link then sends nothing more (SendTextAnyway
  // excepted). A stop is not a refusal: `refused` stays as it was.
  std::function<bool()> stop_asked = nullptr;
  bool stopped = false;
};

// Whether everything sent through a halting link got through: no refusal, no stop.
inline bool Taken(const BoardLink& link) {
  return link.refused == 0 && !link.stopped;
}

// 0: every wait ended normally; 1: a time limit ran out.
using BoardStatus = float;
inline constexpr BoardStatus kStatusOk = 0;
inline constexpr BoardStatus kStatusTimedOut = 1;

// Time limits of the handshake waits, in seconds.
inline constexpr double kTextLimit = 0.1;    // a command letter
inline constexpr double kNumberLimit = 1.0;  // the limited waits of a value byte
// The card may take as long as it likes in the other waits, but a missing or stuck
// card must not hang the station: those waits end after this bound with status 1.
inline constexpr double kUnlimitedWaitBound = 2.0;

// Polls until `done()` holds (true) or `limit` seconds pass (false). The clock is not
// read while the first poll succeeds, so a quick card costs no clock reads; a wait
// that has lasted a while naps between polls instead of spinning.
// `stop`, when given, is asked after every nap: true ends the wait (false).
template <class Done>
bool PollUntil(Clock& clock, double limit, Done done, const std::function<bool()>& stop = {}) {
  constexpr double kSpinBeforeNap = 0.002;  // seconds; a card answers in microseconds
  if (done()) return true;
  const double start = clock.Now();
  for (;;) {
    if (done()) return true;
    const double waited = clock.Now() - start;
    if (waited >= limit) return false;
    if (waited >= kSpinBeforeNap) {
      clock.Nap();
      if (stop && stop()) return false;
    }
  }
}

// The two bytes SendNumber sends for `value`: the whole number nearest to it (halfway
// to even), its remainder by 256, then its quotient, each as its low 8 bits.
std::array<uint8_t, 2> NumberBytes(double value);
// 0 when the axis's ready bit is set, 1 when it is clear. Axis 1 is A, any other B.
int TestReadyFlag(BoardLink& link, float base, float axis);
// 0 when the axis's reply flag is set, 1 when it is clear (more reply bytes follow).
int TestReplyFlag(BoardLink& link, float base, float axis);
// Sends each character of `text` to axis 1 or 2; any other axis sends nothing.
BoardStatus SendText(BoardLink& link, float base, float axis, std::string_view text);
// SendText for what an axis must take whatever it is doing (the quit): a byte whose
// axis is still not ready after kTextLimit (it is moving, or running its program) is
// strobed all the same.
BoardStatus SendTextAnyway(BoardLink& link, float base, float axis, std::string_view text);
// Sends `value` rounded half to even as `count` bytes (1 or 2, low byte first); any
// other count sends nothing.
BoardStatus SendNumber(BoardLink& link, float base, float axis, double value, int count);
// Fetches one reply byte (0-255). When a bound runs out it gives 0 and sets *status to 1.
int ReadByte(BoardLink& link, float base, float axis, BoardStatus* status = nullptr);
// At least 0.1 s on the clock; touches no port.
void ShortPause(BoardLink& link);

}  // namespace tqr
