#include "board/motion.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "board/axis_parameters.h"
#include "board/port_map.h"

namespace tqr {
namespace {

// The speed the board runs at for a code and a divider, in Hz; 0 for divider 0.
float CodeToSpeed(int code, int divider) {
  if (divider == 0) return 0;
  return static_cast<float>(CodeToRate(code, divider));
}

// Polls without napping this many times before a wait counts as long.
constexpr int kQuickPolls = 100;

}  // namespace

BoardStatus StartIndex(BoardLink& link, float base, float axis) {
  return SendText(link, base, axis, "G");
}

BoardStatus Home(BoardLink& link, float base, float axis, float type) {
  return SendCommand(link, base, axis, "H", type, 1);
}

BoardStatus SetDirectionPlus(BoardLink& link, float base, float axis) {
  return SendText(link, base, axis, "+");
}

BoardStatus SetDirectionMinus(BoardLink& link, float base, float axis) {
  return SendText(link, base, axis, "-");
}

BoardStatus ZeroPosition(BoardLink& link, float base, float axis) {
  return SendText(link, base, axis, "Z");
}

bool WaitUntilReady(BoardLink& link, float base, float axis, const std::function<bool()>& give_up) {
  for (int polls = 0;; ++polls) {
    if (TestReadyFlag(link, base, axis) == 0) return true;
    if (give_up) {
      if (give_up()) return false;  // the caller's check is where it naps
    } else if (polls >= kQuickPolls) {
      link.clock.Nap();
    }
  }
}

int ReadInput(BoardLink& link, float base, float input) {
  const uint8_t inputs = link.ports.In(port::PortNumber(base, port::kInputs));
  const double n = std::nearbyint(input);
  if (!(n >= 1 && n <= 6)) return 1;
  return (inputs & (1u << (static_cast<int>(n) - 1))) ? 0 : 1;
}

void WriteOutputs(BoardLink& link, float base, const std::array<float, 6>& outputs) {
  double value = 0;
  for (float output : outputs) value = value * 2 + output;  // output 1 ends up in bit 5
  value = std::nearbyint(value);
  const uint8_t byte =
      std::isfinite(value) ? static_cast<uint8_t>(static_cast<int>(std::fmod(value, 256.0))) : 0;
  link.ports.Out(port::PortNumber(base, port::kOutputs), byte);
}

void ApplyOutputPattern(std::array<float, 6>& outputs, std::string_view pattern) {
  for (size_t k = 0; k < outputs.size() && k < pattern.size(); ++k) {
    if (pattern[k] == '1') outputs[k] = 1;
    if (pattern[k] == '0') outputs[k] = 0;
  }
}

namespace {

// The divider, then the speed code that `question` asks for, as a speed in Hz.
float ReadSpeed(BoardLink& link, float base, float axis, std::string_view question) {
  SendText(link, base, axis, "VF");
  const int divider = ReadByte(link, base, axis);
  SendText(link, base, axis, question);
  const int code = ReadByte(link, base, axis);
  return CodeToSpeed(code, divider);
}

}  // namespace

float ReadBaseSpeed(BoardLink& link, float base, float axis) {
  return ReadSpeed(link, base, axis, "VB");
}

float ReadMaxSpeed(BoardLink& link, float base, float axis) {
  return ReadSpeed(link, base, axis, "VM");
}

float ReadValue(BoardLink& link, float base, float axis, std::string_view suffix) {
  SendText(link, base, axis, ",V" + std::string(suffix));
  // A reply that never ends is a fault: it ends with a failed byte or after the bound.
  const double start = link.clock.Now();
  double value = 0;
  double weight = 1;
  for (int index = 0; TestReplyFlag(link, base, axis) == 1; ++index) {
    BoardStatus status = kStatusOk;
    const int byte = ReadByte(link, base, axis, &status);
    if (status != kStatusOk) break;
    if (index < 3) {
      value += byte * weight;
      weight *= 256;
    }
    if (link.clock.Now() - start >= kUnlimitedWaitBound) break;
  }
  return static_cast<float>(value);
}

int ReadInputs(BoardLink& link, float base) {
  return 63 - link.ports.In(port::PortNumber(base, port::kInputs));
}

BoardStatus SendQuit(BoardLink& link, float base, float axis) {
  return SendTextAnyway(link, base, axis, "Q");
}

BoardStatus RunProgram(BoardLink& link, float base, float axis) {
  return SendCommand(link, base, axis, "R", 0, 1);
}

}  // namespace tqr
