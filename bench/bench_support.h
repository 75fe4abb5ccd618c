#pragma once
// Stand-ins the benchmark programs share: a printer that takes every page and a bus
// with no card on it.

#include <cstdint>
#include <string>

#include "board/port_io.h"
#include "station/printer.h"

namespace tqr::bench {

class NoPrinter final : public Printer {
 public:
  bool Print(const std::string&, std::string*) override { return true; }
};

// Every port reads as a floating bus; writes go nowhere.
class EmptyBus final : public PortIo {
 public:
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {}
};

}  // namespace tqr::bench
