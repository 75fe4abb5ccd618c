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

}  // namespace tqr
