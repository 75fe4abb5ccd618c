/*
 * Turns axis settings into command-letter-and-number sends to the board, and converts step rates
 * in Hz into the speed codes and divider the board steps with. Each setter sends its letter and
 * then its value in one or two bytes through SendCommand. SetSpeeds derives all three values with
 * SpeedsToCodes, sends base code, max code and divider in that order, and reports the greatest of
 * their statuses.
 */
#include "board/axis_parameters.h"

#include <algorithm>
#include <cmath>

namespace tqr {
namespace {

// The board steps at kBoardClock / ((kCodeOffset - kCodeStep * code) * divider) Hz.
constexpr double kBoardClock = 11000000;
constexpr double kCodeOffset = 8100;
constexpr double kCodeStep = 30;
constexpr double kDividerSpan = 450;  // picks the smallest divider that reaches m

// The greater status value wins, so a step's status is not lost to a later step whose status has a
// smaller value.
BoardStatus Worse(BoardStatus a, BoardStatus b) {
  return std::max(a, b);
}

// Like std::clamp, but a value that is not a number takes the low limit.
double Limit(double value, double low, double high) {
  return std::isnan(value) ? low : std::clamp(value, low, high);
}

}  // namespace

BoardStatus SendCommand(BoardLink& link, float base, float axis, std::string_view letter,
                        double value, int count) {
  // The number is sent even when the letter's status is bad, and both statuses are combined.
  const BoardStatus letter_status = SendText(link, base, axis, letter);
  return Worse(letter_status, SendNumber(link, base, axis, value, count));
}

BoardStatus SetAcceleration(BoardLink& link, float base, float axis, float value) {
  return SendCommand(link, base, axis, "A", value, 1);
}

BoardStatus SetDeceleration(BoardLink& link, float base, float axis, float value) {
  return SendCommand(link, base, axis, "D", value, 1);
}

BoardStatus SetIndexCount(BoardLink& link, float base, float axis, float steps) {
  return SendCommand(link, base, axis, "N", steps, 2);
}

BoardStatus SetPosition(BoardLink& link, float base, float axis, float position) {
  return SendCommand(link, base, axis, "P", position, 2);
}

BoardStatus SetBaseSpeedCode(BoardLink& link, float base, float axis, float code) {
  return SendCommand(link, base, axis, "B", code, 1);
}

BoardStatus SetMaxSpeedCode(BoardLink& link, float base, float axis, float code) {
  return SendCommand(link, base, axis, "M", code, 1);
}

BoardStatus SetPrescaler(BoardLink& link, float base, float axis, float divider) {
  return SendCommand(link, base, axis, "F", divider, 1);
}

double CodeToRate(int code, int divider) {
  return kBoardClock / ((kCodeOffset - kCodeStep * code) * divider);
}

SpeedCodes SpeedsToCodes(float base_hz, float max_hz) {
  // Intermediate results stay in double; only the whole results are kept.
  const double b = Limit(base_hz, 5, 20000);
  const double m = Limit(max_hz, 100, 24444);
  // Example: m = 1000 gives floor(11e6 / 450000) = 24, and m = 24444 gives 1.
  const double divider = std::floor(kBoardClock / (m * kDividerSpan));
  // Rounded to the nearest whole code and not limited: for m = 1000 with divider 24, (8100 -
  // 458.33) / 30 + 0.5 gives 255.
  const double max_code = std::floor((kCodeOffset - kBoardClock / (m * divider)) / kCodeStep + 0.5);
  // For b = 500 with divider 24, (8100 - 916.67) / 30 + 0.5 gives 239, which CodeToRate turns back
  // into about 493 Hz.
  const double base_code =
      Limit(std::floor((kCodeOffset - kBoardClock / (b * divider)) / kCodeStep + 0.5), 1, 254);
  return {static_cast<int>(base_code), static_cast<int>(max_code), static_cast<int>(divider)};
}

BoardStatus SetSpeeds(BoardLink& link, float base, float axis, float base_hz, float max_hz) {
  const SpeedCodes codes = SpeedsToCodes(base_hz, max_hz);
  // Each of the three commands is sent whatever the status of the one before.
  BoardStatus status = SetBaseSpeedCode(link, base, axis, codes.base_code);
  status = Worse(status, SetMaxSpeedCode(link, base, axis, codes.max_code));
  return Worse(status, SetPrescaler(link, base, axis, codes.divider));
}

}  // namespace tqr
