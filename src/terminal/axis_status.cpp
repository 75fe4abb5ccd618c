#include "terminal/axis_status.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "station/frame.h"
#include "station/positions.h"

namespace tqr {
namespace {

// One value row of the box: its label and how an axis's value is pictured.
struct StatusRow {
  std::string_view label;  // 9 characters
  std::string (*picture)(Station& st, int axis);
};

template <float AxisSettings::*Field>
std::string Whole(Station& st, int axis) {
  return PictureNumber(st.Axis(axis).*Field, 8);
}

// The index count with the direction in front: "+ " plus, "- " minus.
std::string SignedCount(Station& st, int axis) {
  const AxisSettings& a = st.Axis(axis);
  return (a.Direction == 1 ? "+ " : "- ") + PictureNumber(a.IndexCount, 6);
}

// A position the station cannot vouch for is not shown as a number.
std::string Position(Station& st, int axis) {
  if (!PositionKnown(st, axis)) return "       ?";
  return PictureNumber(st.TerminalPosition[axis - 1], 8);
}

constexpr std::array<StatusRow, 6> kRows = {{
    {" BASE:   ", Whole<&AxisSettings::BaseSpeed>},
    {" MAX:    ", Whole<&AxisSettings::MaxSpeed>},
    {" ACCL:   ", Whole<&AxisSettings::Acceleration>},
    {" DECEL:  ", Whole<&AxisSettings::Deceleration>},
    {" NUMBER: ", SignedCount},
    {" POS:    ", Position},
}};

// The axes side by side with a line between them; the shadow under the box starts a
// column early, as it always has.
constexpr Box kBox{.top = 2,
                   .left = 1,
                   .inner = 37,
                   .bottom = 2 + 1 + static_cast<int>(kRows.size()) + 1,
                   .dividers = {20},
                   .shadow_from = 1,
                   .shadow_width = 40};

void Heading(Station& st, int axis, std::string_view text) {
  Screen& s = st.console;
  s.Color(st.Axis(axis).Enabled == 1 ? kRed : kBlack, kWhite);
  s.Print(text);
  FrameLine(s);
}

}  // namespace

std::string PictureNumber(double value, int width) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", std::nearbyint(value));
  std::string text = digits;
  if (text == "-0") text = "0";
  if (static_cast<int>(text.size()) > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

void DrawAxisStatus(Station& st) {
  Screen& s = st.console;
  s.Cls();
  s.Color(kBrightWhite, kBlue);
  s.Locate(1, 30);
  s.Print("TERMINAL MODE");

  DrawBox(s, kBox);
  s.Locate(kBox.top + 1, kBox.left + 1);
  Heading(st, 1, " AXIS A           ");
  Heading(st, 2, " AXIS B           ");

  int row = kBox.top + 2;
  for (const StatusRow& item : kRows) {
    // A value too wide for its column pushes the lines and the shadow after it along.
    s.Locate(row++, kBox.left);
    for (int axis = 1; axis <= 2; ++axis) {
      FrameLine(s);
      s.Print(item.label);
      s.Print(item.picture(st, axis));
      s.Print(" ");
    }
    FrameLine(s);
    Shadow(s, 2);
  }
  s.Locate(kBox.bottom + 1, kBox.left + kBox.shadow_from + kBox.shadow_width);
  s.Color(kBlack, kBlack);
}

}  // namespace tqr
