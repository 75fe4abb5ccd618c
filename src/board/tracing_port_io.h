#pragma once
// Passes every port access on and records it as a line: "out 301 06", "in 300 -> 05"
// (hex), for tests of the exact byte traffic.

#include <cstdio>
#include <string>
#include <vector>

#include "board/port_io.h"

namespace tqr {

class TracingPortIo final : public PortIo {
 public:
  explicit TracingPortIo(PortIo& inner) : inner_(inner) {}

  uint8_t In(uint16_t port) override {
    const uint8_t value = inner_.In(port);
    char line[24];
    std::snprintf(line, sizeof line, "in %03x -> %02x", port, value);
    lines_.emplace_back(line);
    return value;
  }

  void Out(uint16_t port, uint8_t value) override {
    char line[24];
    std::snprintf(line, sizeof line, "out %03x %02x", port, value);
    lines_.emplace_back(line);
    inner_.Out(port, value);
  }

  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  PortIo& inner_;
  std::vector<std::string> lines_;
};

}  // namespace tqr
