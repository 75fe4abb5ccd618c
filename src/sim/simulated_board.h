#pragma once
// A TQR7400 card in software, behind the same two port operations as the real one.
// It keeps the handshake, takes every command letter with its operand bytes, keeps
// each axis's settings, moves on the station's clock and logs what it received. On
// "R" each axis's processor runs the program it holds, on the same clock.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/card_view.h"
#include "board/clock.h"
#include "board/port_io.h"
#include "board/port_map.h"

namespace tqr {

enum class FittedAxes { kNone, kA, kB, kBoth };

// Seconds the card's processor takes for one stored command of a running program.
inline constexpr double kProgramStepTime = 0.001;

// Whether axis 1 (A) or 2 (B) is among the fitted axes.
bool HasAxis(FittedAxes fitted, int axis);

// What one axis holds; readable by tests.
struct SimulatedAxis {
  int base_code = 0;              // "B"
  int max_code = 0;               // "M"
  int divider = 1;                // "F"; 0 runs like 1
  int acceleration = 0;           // "A"
  int deceleration = 0;           // "D"
  int steps_to_index = 0;         // "N", steps
  int position_to_move_to = 0;    // "P", steps
  bool move_to_position = false;  // the later of "N" and "P" chooses what "G" does
  int direction = +1;             // "+" is +1, "-" is -1
  long position = 0;              // steps
  int home_type = 0;              // "H"
  int program_runs = 0;           // "R" received
  // The logs below keep their latest 65536 entries at least.
  // Every command taken from the PC, as text: its letter, then each operand byte in
  // decimal ("A 10", "E 0 5"); "N" and "P" show their 16-bit value ("N 400"); "VN" and
  // the like as two letters. A byte that is no command shows as itself ("X"), or as
  // "#200". What a running program carries out is not logged here.
  std::vector<std::string> commands;
  std::vector<uint8_t> received;  // every byte the axis took, in order
  // The program memory the last header "E", 0, last offset filled: the bytes after it,
  // up to the last offset or the end of the burst, without the "," separators of "L"
  // and "I". They are kept, not carried out.
  std::vector<uint8_t> program;
};

// Status bits: an axis's ready bit is set when it can take a byte or a read request;
// its reply flag is clear while reply bytes wait to be read; both read set for an axis
// that is not fitted. A move keeps the ready bit clear for steps / rate seconds.
//
// A held program runs from offset 0 on "R": the axis's processor carries out one
// stored command after another through the same handling a command from the PC gets,
// each once the axis is ready and at least kProgramStepTime after the one before.
// "L" count, offset jumps back count times (a counter per loop command, fresh on
// every "R"; count 0 is a plain jump); "Q" or running past the last byte ends the
// program; at "I", "O" and "E", whose operands the station sends in a form that does
// not say what the line meant, and at any byte that is no command, it halts.
// While a program runs its axis stays open to the PC between the program's steps:
// the ready bit is the handshake alone, also during the program's moves; a command
// from the PC is carried out at once, or, while the program's move runs, when that
// move ends (the ready bit is clear while it waits). "Q" and a new download from the
// PC stop the program and its move where they have got to; "R" starts it again from
// offset 0. The processor catches up with the clock whenever the card is looked at
// (a port access or a snapshot), so it needs no thread and no timer.
class SimulatedBoard final : public PortIo {
 public:
  explicit SimulatedBoard(Clock& clock,
                          uint16_t base = static_cast<uint16_t>(port::kDefaultBaseAddress),
                          FittedAxes fitted = FittedAxes::kBoth);

  uint8_t In(uint16_t port) override;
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
  uint64_t Changes() const { return changes_; }
  // The byte last written to the output port.
  uint8_t Outputs() const { return outputs_; }
  void SetFitted(FittedAxes fitted);

  // Fault: the status port reads `status` for good and control writes do nothing.
  void SetStuck(uint8_t status);
  void ClearStuck() { stuck_ = false; }
  // The same fault once `bytes` more bytes have been taken and closed with 7; at once
  // for 0.
  void StickAfterBytes(int bytes, uint8_t status);

 private:
  // The axis's program processor.
  struct Processor {
    CardProgramView view;                 // its command is filled in by View()
    size_t next = 0;                      // offset of the next command
    bool stepped = false;                 // a command was carried out since "R"
    double next_at = 0;                   // the card time of its next step at the earliest
    bool program_move = false;            // the running move is the program's
    std::array<uint8_t, 256> counters{};  // per loop command, by its offset
    // A command from the PC that came during the program's move, for its end.
    bool pending = false;
    double pending_at = 0;
    uint8_t pending_letter = 0;
    uint8_t pending_operands[2] = {};
    int pending_count = 0;
    bool Running() const { return view.run == ProgramRun::kRunning; }
  };

  struct AxisState {
    SimulatedAxis axis;
    Processor processor;
    bool fitted = true;
    bool taken = false;      // a strobed byte holds ready clear until 7
    bool requested = false;  // a read request holds both bits clear until 7
    uint8_t latch = 0;       // command port
    uint8_t reply_port = 0;
    std::vector<uint8_t> reply;  // bytes still to answer
    size_t reply_next = 0;
    bool storing = false;  // taking a downloaded program
    bool started = false;  // "R" since the last program header "E"
    double last_stored = 0;
    size_t program_size = 0;  // bytes the header announced
    uint8_t stored_letter = 0;
    int stored_operands = 0;  // operand bytes still due to the stored command
    // Command being received.
    uint8_t letter = 0;
    int operands_needed = 0;
    int operand_count = 0;
    uint8_t operands[2] = {};
    // Move.
    bool moving = false;
    double move_start = 0;
    double move_end = 0;
    long start_position = 0;
    long end_position = 0;
  };

  AxisState& State(int axis) { return axes_[axis == 1 ? 0 : 1]; }
  uint8_t Status();
  void Settle(AxisState& a);
  void Strobe(AxisState& a);
  void Request(AxisState& a);
  void Take(AxisState& a, uint8_t byte);
  void Store(AxisState& a, uint8_t byte);
  void Execute(AxisState& a);
  // The command handling shared by the PC and the program.
  void Carry(AxisState& a, uint8_t letter, const uint8_t* operands, int count);
  // Brings a running program up to the clock.
  void CatchUp(AxisState& a);
  // Runs the axis's program up to `now` on the card's own timeline.
  void Advance(AxisState& a, double now);
  void Step(AxisState& a);
  void EndProgram(AxisState& a, ProgramRun how, size_t offset, std::string reason = "");
  // The command the running program carries out, as text; "" before its first.
  static std::string ShownCommand(const AxisState& a);
  // The card's time: the moment of the step being carried out, else the clock.
  double Time() { return step_time_ ? *step_time_ : clock_.Now(); }
  void StartMove(AxisState& a, long delta);
  void StopMove(AxisState& a);
  static double Rate(const SimulatedAxis& axis);
  static double Rate(int code, int divider);
  // Where a running move has got to at `now`, in steps.
  long PositionAt(const AxisState& a, double now) const;
  void Remember(const AxisState& a, const std::string& entry);

  Clock& clock_;
  std::optional<double> step_time_;  // set while a program step is carried out
  uint16_t base_;
  AxisState axes_[2];
  uint8_t inputs_on_ = 0;  // bit n - 1 set when input n is on
  uint8_t outputs_ = 0;
  bool stuck_ = false;
  uint8_t stuck_status_ = 0;
  int bytes_until_stuck_ = -1;  // -1: no fault planned
  bool stick_at_idle_ = false;
  uint8_t planned_status_ = 0;
  std::vector<CardCommandView> recent_;  // both axes, oldest first
  uint64_t changes_ = 0;
};

}  // namespace tqr
