#pragma once
// How an axis of the simulated card meets the PC on its ports: the ready bit and reply
// flag, the write strobe that takes the latched byte, the read request that puts the
// next reply byte on the reply port, and a download burst taken into program memory.
// An axis's ready bit is set when it can take a byte or a read request; its reply flag
// is clear while reply bytes wait to be read. A move keeps the ready bit clear for
// steps / rate seconds, but a running program's own moves leave the axis open to the PC.

#include <cstdint>
#include <optional>

#include "board/port_map.h"
#include "sim/card_axis.h"

namespace tqr {

// A download arrives as one burst; a gap this long ends it (seconds). The station pauses
// after every download, and every later command follows an operator's key.
inline constexpr double kDownloadGap = 0.05;

// The axis's ready bit and reply flag as `bits` places them in the status byte.
uint8_t StatusBits(CardAxis& a, CardTime& time, const port::AxisPorts& bits);
// A strobed byte: stored while a download burst goes on, else the next byte of a
// command; the command once its last operand byte has come.
std::optional<ReceivedCommand> Receive(CardAxis& a, Clock& clock, uint8_t byte);
// A read request: the next reply byte onto the reply port.
void Request(CardAxis& a);

}  // namespace tqr
