#include "shell/find_board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "board/axis_parameters.h"
#include "board/detection.h"
#include "program/number_text.h"

namespace tqr {
namespace {

static_assert(kSettingsLowestAddress == kLowestAddress &&
                  kSettingsHighestAddress == kHighestAddress,
              "the settings file takes the addresses the card can sit at");

// Sends the start values the settings give for axis `n` over those of its reset; a
// value the file leaves out is not sent, so the axis keeps its reset value.
void SendStartValues(Station& st, BoardLink& link, int n) {
  const AxisFileSettings& given = st.Settings.Axes[n - 1];
  const AxisSettings held = AxisAtStart(st, n);
  const float axis = static_cast<float>(n);
  if (given.BaseSpeed || given.MaxSpeed)
    SetSpeeds(link, st.BaseAddress, axis, held.BaseSpeed, held.MaxSpeed);
  if (given.Acceleration) SetAcceleration(link, st.BaseAddress, axis, held.Acceleration);
  if (given.Deceleration) SetDeceleration(link, st.BaseAddress, axis, held.Deceleration);
  if (given.IndexCount) SetIndexCount(link, st.BaseAddress, axis, held.IndexCount);
}

// BaseAddress in upper-case hex digits without leading zeros.
std::string HexText(float address) {
  char text[24];
  std::snprintf(text, sizeof text, "%lX",
                static_cast<unsigned long>(std::max(0L, std::lround(address))));
  return text;
}

// `refusal`, when given, names a refused address in the dialog's empty row.
void ShowNoCardFound(Station& st, const char* refusal = nullptr) {
  Screen& s = st.console;
  s.Color(kWhite, kBlack);
  s.Cls();
  s.Locate(5, 1);
  s.Print("THE SOFTWARE IS NOT DETECTING A TQR7400 SERIES INDEXER");
  s.EndLine();
  s.Print("AT ADDRESS ");
  s.Color(kGreen, kBlack);
  s.Print("HEX " + HexText(st.BaseAddress));
  s.EndLine();
  s.Color(kWhite, kBlack);
  s.Print("TO CONTINUE WITHOUT A BOARD PRESS THE 0 KEY");
  s.EndLine();
  s.Print("IF THERE IS A BOARD INSTALLED AT THE PROPER ADDRESS AND IT IS");
  s.EndLine();
  s.Print(" NOT RESPONDING, CONTINUE AND IT WILL BE DETECTED");
  s.EndLine();
  s.Color(kBrightWhite, kBlack);
  if (refusal != nullptr) s.Print(refusal);
  s.EndLine();
  s.Print("Please Enter a new HEX Address (0 to CONTINUE):");
  s.EndLine();
}

// Why the card cannot sit at `address`, or nothing when it can.
const char* AddressRefusal(float address) {
  if (AddressAccepted(address)) return nullptr;
  if (address < kLowestAddress) return "REFUSED: THE CARD'S ADDRESS MUST BE HEX 100 OR ABOVE";
  return "REFUSED: NO ROOM FOR THE CARD'S EIGHT PORTS BELOW HEX 10000";
}

// Shows the dialog and asks until the answer is 0 (go on without a card, given back
// as 0) or an address the card can sit at. A refused address is named in the
// dialog's empty row, so the operator knows why the question comes again.
float AskForAddress(Station& st) {
  const char* refusal = nullptr;
  for (;;) {
    ShowNoCardFound(st, refusal);
    const double typed = st.console.NumberInput("HEX");
    if (typed == 0) return 0;
    const float address = HexDigitsToAddress(typed);
    refusal = AddressRefusal(address);
    if (refusal == nullptr) return address;
  }
}

}  // namespace

float FindBoard(Station& st) {
  BoardLink link = st.Board();
  for (;;) {
    const StoppedAxes took = StopAxes(link, st.BaseAddress);
    // An axis that answered has just finished a command: no stop needed before the
    // second test.
    if (DetectBoard(link, st.BaseAddress) != kNoAxis) break;
    const float address = AskForAddress(st);
    if (address == 0) {
      // The failed test may have left an axis half-way through a command; one that
      // took no stop write took none of the test's bytes either.
      StopAxes(link, st.BaseAddress, took);
      break;
    }
    st.BaseAddress = address;
    st.console.Color(kWhite, kBlack);
  }
  return DetectBoard(link, st.BaseAddress);
}

void ResetAxesAtStart(Station& st) {
  BoardLink link = st.Board();
  // An axis whose reset failed is not there (or not answering): its start values would
  // only wait out the driver's bound, command after command.
  if (InitAxis(link, st.BaseAddress, 1) == kStatusOk) SendStartValues(st, link, 1);
  if (st.DetectionCode == kAxisAOnly) return;
  if (InitAxis(link, st.BaseAddress, 2) == kStatusOk) SendStartValues(st, link, 2);
}

AxisSettings AxisAtStart(const Station& st, int axis) {
  AxisSettings held{.Enabled = axis == 1 ? 1.0f : 0.0f};
  const AxisFileSettings& given = st.Settings.Axes[axis - 1];
  held.BaseSpeed = given.BaseSpeed.value_or(held.BaseSpeed);
  held.MaxSpeed = given.MaxSpeed.value_or(held.MaxSpeed);
  held.Acceleration = given.Acceleration.value_or(held.Acceleration);
  held.Deceleration = given.Deceleration.value_or(held.Deceleration);
  held.IndexCount = given.IndexCount.value_or(held.IndexCount);
  return held;
}

}  // namespace tqr
