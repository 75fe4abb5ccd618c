#pragma once
// A simulated card on a fake clock, seen through a port trace.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/clock.h"
#include "sim/simulated_board.h"
#include "board/tracing_port_io.h"
#include "board/transfer.h"

namespace tqr::testing {

inline constexpr float kBase = 768;

using Lines = std::vector<std::string>;

struct TracedBoard {
  FakeClock clock;
  SimulatedBoard sim{clock};
  TracingPortIo trace{sim};
  BoardLink link{trace, clock};
};

// The values written to `port`, in order.
inline std::vector<int> BytesTo(const std::vector<std::string>& lines, uint16_t port) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "out %03x ", port);
  std::vector<int> bytes;
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) bytes.push_back(std::stoi(line.substr(8), nullptr, 16));
  }
  return bytes;
}

// The six accesses of one byte sent to an idle card at 768 (status 0f).
inline std::vector<std::string> ByteTrace(int axis, uint8_t byte) {
  char command[16];
  std::snprintf(command, sizeof command, "out %03x %02x", axis == 1 ? 0x303 : 0x305, byte);
  return {"in 300 -> 0f",
          "out 301 06",
          command,
          axis == 1 ? "out 301 04" : "out 301 02",
          axis == 1 ? "in 300 -> 0e" : "in 300 -> 0b",
          "out 301 07"};
}

inline std::vector<std::string> ByteTraces(int axis, const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  for (uint8_t byte : bytes) {
    const std::vector<std::string> one = ByteTrace(axis, byte);
    lines.insert(lines.end(), one.begin(), one.end());
  }
  return lines;
}

// The last write to the control port, or "" when none.
inline std::string LastControlWrite(const Lines& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->rfind("out 301 ", 0) == 0) return *it;
  return "";
}

inline long CountOf(const Lines& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

// What an axis logs from one run of the test.
inline Lines TestLog(int count) {
  return {"N " + std::to_string(count), "VN"};
}

// What an axis logs from a reset: the stop writes, then the defaults.
inline const Lines kStops = {"Q", "Q", "Q"};
inline const Lines kDefaults = {"A 10", "D 10", "B 232", "M 255", "F 24", "N 400", "+", "Z"};

inline Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace tqr::testing
