#pragma once
// The only door to the card: one byte in or out of a 16-bit I/O port.

#include <cstdint>

namespace tqr {

class PortIo {
 public:
  virtual ~PortIo() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

// A slot with no card: every port reads as a floating bus; writes go nowhere.
class EmptyBus final : public PortIo {
 public:
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {}
};

}  // namespace tqr
