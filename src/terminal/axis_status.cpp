#include "terminal/axis_status.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "station/frame.h"

namespace tqr {
namespace {

// One value row of the box: its label and how an axis's value is pictured.
struct StatusRow {
  std::string_view label;  // 9 characters
  std::string (*picture)(const AxisSettings& axis, float position);
};

template <float AxisSettings::*Field>
std::string Whole(const AxisSettings& axis, float) {
  return PictureNumber(axis.*Field, 8);
}

// The index count with the direction in front: "+ " plus, "- " minus.
std::string SignedCount(const AxisSettings& axis, float) {
  return (axis.Direction == 1 ? "+ " : "- ") + PictureNumber(axis.IndexCount, 6);
}

std::string Position(const AxisSettings&, float position) {
  return PictureNumber(position, 8);
}

constexpr std::array<StatusRow, 6> kRows = {{
    {" BASE:   ", Whole<&AxisSettings::BaseSpeed>},
    {" MAX:    ", Whole<&AxisSettings::MaxSpeed>},
    {" ACCL:   ", Whole<&AxisSettings::Acceleration>},
    {" DECEL:  ", Whole<&AxisSettings::Deceleration>},
    {" NUMBER: ", SignedCount},
    {" POS:    ", Position},
}};

constexpr int kFirstRow = 2;  // the box's top-left corner is at this row, column 1
constexpr int kInner = 37;    // columns between the outer lines
constexpr int kMiddle = 20;   // the line between the axes

void Line(Screen& s) {
  s.Print(std::string_view(&glyph::kVertical, 1));
}

void Heading(Station& st, int axis, std::string_view text) {
  Screen& s = st.console;
  s.Color(st.Axis(axis).Enabled == 1 ? kRed : kBlack, kWhite);
  s.Print(text);
  s.Color(kBlack, kWhite);
  Line(s);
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
  using namespace glyph;
  Screen& s = st.console;
  s.Cls();
  s.Color(kBrightWhite, kBlue);
  s.Locate(1, 30);
  s.Print("TERMINAL MODE");

  s.Color(kBlack, kWhite);
  BoxRow(s, kFirstRow, 1, kTopLeft, kHorizontal, kInner, kTopRight);
  Glyph(s, kFirstRow, kMiddle, kTeeDown);

  s.Locate(kFirstRow + 1, 1);
  Line(s);
  Heading(st, 1, " AXIS A           ");
  Heading(st, 2, " AXIS B           ");
  Shadow(s, 2);

  int row = kFirstRow + 2;
  for (const StatusRow& item : kRows) {
    s.Color(kBlack, kWhite);
    s.Locate(row++, 1);
    for (int axis = 1; axis <= 2; ++axis) {
      Line(s);
      s.Print(item.label);
      s.Print(item.picture(st.Axis(axis), st.TerminalPosition[axis - 1]));
      s.Print(" ");
    }
    Line(s);
    Shadow(s, 2);
  }

  s.Color(kBlack, kWhite);
  BoxRow(s, row, 1, kBottomLeft, kHorizontal, kInner, kBottomRight);
  Shadow(s, 2);
  s.Color(kBlack, kWhite);
  Glyph(s, row, kMiddle, kTeeUp);
  s.Locate(row + 1, 2);
  Shadow(s, kInner + 3);
}

}  // namespace tqr
