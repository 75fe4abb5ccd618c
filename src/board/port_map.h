#pragma once
// The card's eight ports, its control values and its status bits: the one place that
// knows the port layout. Everything else names these constants.

#include <cmath>
#include <cstdint>

namespace tqr::port {

// Offsets from the base address.
inline constexpr int kStatus = 0;     // read: ready bit and reply flag of both axes
inline constexpr int kControl = 1;    // write: idle, strobes and read requests
inline constexpr int kReplyA = 2;     // read: axis A reply byte
inline constexpr int kCommandA = 3;   // write: axis A command byte
inline constexpr int kReplyB = 4;     // read: axis B reply byte
inline constexpr int kCommandB = 5;   // write: axis B command byte
inline constexpr int kInputs = 6;     // read: inputs 1-6 in bits 0-5, a clear bit is "on"
inline constexpr int kOutputs = 7;    // write: outputs 1-6 in bits 5-0, a set bit is "on"
inline constexpr int kPortCount = 8;  // the card answers base + 0 to base + 7

// Values written to the control port.
inline constexpr uint8_t kIdle = 7;           // ends every strobe and read request
inline constexpr uint8_t kBeforeCommand = 6;  // written before a command byte is placed
inline constexpr uint8_t kWriteStrobeA = 4;   // axis A takes its command byte
inline constexpr uint8_t kWriteStrobeB = 2;   // axis B takes its command byte
inline constexpr uint8_t kReadRequestA = 5;   // axis A puts a reply byte on its reply port
inline constexpr uint8_t kReadRequestB = 3;   // axis B puts a reply byte on its reply port

// Bits of the status port; bits 4-7 read 0.
inline constexpr uint8_t kReadyBitA = 0x01;  // axis A can take a byte or a read request
inline constexpr uint8_t kReplyBitA = 0x02;  // axis A reply flag
inline constexpr uint8_t kReadyBitB = 0x04;  // axis B can take a byte or a read request
inline constexpr uint8_t kReplyBitB = 0x08;  // axis B reply flag

inline constexpr uint8_t kIoMask = 0x3F;  // the six inputs or outputs

inline constexpr float kDefaultBaseAddress = 768;  // hex 300

// Everything that differs between the two axes.
struct AxisPorts {
  int command;      // offset of the command port
  int reply;        // offset of the reply port
  uint8_t strobe;   // write strobe control value
  uint8_t request;  // read request control value
  uint8_t ready;    // ready bit in the status byte
  uint8_t replied;  // reply flag in the status byte
};
inline constexpr AxisPorts kAxisA{kCommandA,     kReplyA,    kWriteStrobeA,
                                  kReadRequestA, kReadyBitA, kReplyBitA};
inline constexpr AxisPorts kAxisB{kCommandB,     kReplyB,    kWriteStrobeB,
                                  kReadRequestB, kReadyBitB, kReplyBitB};

// Port of `offset` at a base address held as a real: the nearest whole number, taken
// as a 16-bit port (it wraps like the bus does).
inline uint16_t PortNumber(float base, int offset) {
  const double port = std::nearbyint(static_cast<double>(base) + offset);
  if (!std::isfinite(port)) return 0;
  double wrapped = std::fmod(port, 65536.0);
  if (wrapped < 0) wrapped += 65536.0;
  return static_cast<uint16_t>(wrapped);
}

}  // namespace tqr::port
