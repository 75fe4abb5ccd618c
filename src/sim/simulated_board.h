#pragma once
// A TQR7400 card in software, behind the same two port operations as the real one.
// Its axes keep the handshake (port_handshake.h), take every command letter with its
// operand bytes through one command table (axis_commands.h), move on the station's
// clock and log what they received; on "R" each axis's processor runs the program it
// holds, on the same clock (program_processor.h).
//
// While a program runs its axis stays open to the PC between the program's steps:
// the ready bit is the handshake alone, also during the program's moves; a command
// from the PC is carried out at once, or, while the program's move runs, when that
// move ends (the ready bit is clear while it waits). "Q" and a new download from the
// PC stop the program and its move where they have got to; "R" starts it again from
// offset 0. The processor catches up with the clock whenever the card is looked at
// (a port access or a snapshot), so it needs no thread and no timer.

#include <cstdint>
#include <string>
#include <vector>

#include "board/clock.h"
#include "board/port_io.h"
#include "board/port_map.h"
#include "sim/card_axis.h"
#include "sim/card_view.h"
#include "sim/program_processor.h"

namespace tqr {

enum class FittedAxes { kNone, kA, kB, kBoth };

// Whether axis 1 (A) or 2 (B) is among the fitted axes.
bool HasAxis(FittedAxes fitted, int axis);

class SimulatedBoard final : public PortIo {
 public:
  explicit SimulatedBoard(Clock& clock,
                          uint16_t base = static_cast<uint16_t>(port::kDefaultBaseAddress),
                          FittedAxes fitted = FittedAxes::kBoth);

  // Status, reply and input ports; 0xFF elsewhere.
  uint8_t In(uint16_t port) override;
  // Control (strobes, requests, idle), command and output ports.
  void Out(uint16_t port, uint8_t value) override;

  // Axis 1 (A) or 2 (B), with a finished move already counted in its position.
  const SimulatedAxis& Axis(int axis);
  // True while a move of the axis goes on.
  bool Moving(int axis);
  // Steps per second of the axis at its maximum code and divider.
  double StepRate(int axis) const;

  // Input 1-6 on or off.
  void SetInput(int input, bool on);
  // Input 1-6 switched over.
  void ToggleInput(int input);
  // What the card shows now (a running move counts the steps it has run).
  CardView View();
  // Counts the changes to what View() shows, other than a running move's progress.
  uint64_t Changes() const { return changes_ + axes_[0].changes + axes_[1].changes; }
  // The byte last written to the output port.
  uint8_t Outputs() const { return outputs_; }
  // The lines of the program axis 1 (A) or 2 (B) holds, as the station downloaded
  // it; a new download forgets them.
  void NameLines(int axis, std::vector<ProgramLineAt> lines);
  // Which axes answer; the others read as an empty bus.
  void SetFitted(FittedAxes fitted);

  // Fault: the status port reads `status` for good and control writes do nothing.
  void SetStuck(uint8_t status);
  // Ends that fault.
  void ClearStuck() { stuck_ = false; }
  // The same fault once `bytes` more bytes have been taken and closed with 7; at once
  // for 0.
  void StickAfterBytes(int bytes, uint8_t status);

 private:
  CardAxis& State(int axis) { return axes_[axis == 1 ? 0 : 1]; }
  uint8_t Status();
  void Strobe(CardAxis& a);
  // Brings a running program up to the clock.
  void CatchUp(CardAxis& a);
  // Adds a command from the PC to the latest of both axes.
  void Remember(const CardAxis& a, const std::string& entry);

  Clock& clock_;
  CardTime time_{clock_};
  uint16_t base_;
  CardAxis axes_[2];
  uint8_t inputs_on_ = 0;  // bit n - 1 set when input n is on
  uint8_t outputs_ = 0;
  bool stuck_ = false;
  uint8_t stuck_status_ = 0;
  int bytes_until_stuck_ = -1;  // -1: no fault planned
  bool stick_at_idle_ = false;
  uint8_t planned_status_ = 0;
  std::vector<CardCommandView> recent_;  // both axes, oldest first
  uint64_t changes_ = 0;                 // inputs, outputs, fitted axes
};

}  // namespace tqr
