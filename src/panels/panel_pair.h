#pragma once
// Two panels beside the station's screen: side by side where the terminal has room
// for both, else the one wanted now. Shift-F7 switches which one that is.

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/side_panel.h"

namespace tqr {

class PanelPair final : public SidePanel {
 public:
  // `second_wanted` tells whether the second panel is the one to show alone now; the
  // switch key turns that choice around until the choice changes by itself.
  PanelPair(SidePanel& first, SidePanel& second, std::function<bool()> second_wanted)
      : panels_{&first, &second}, second_wanted_(std::move(second_wanted)) {}

  // One panel's width: the least the pair needs.
  int Width() const override;
  int WidthIn(int room) override;
  bool Changed() override;
  void Draw(std::span<Cell> cells) override;
  double NextRefresh() override;
  // The switch key, then the keys either panel takes (the hidden one too).
  bool TakeKey(std::string_view key) override;

 private:
  enum class Shown { kFirst, kSecond, kBoth };
  // What shows in the room last given, by the choice as it stands now.
  Shown Showing();
  static bool Shows(Shown shown, int panel);

  std::array<SidePanel*, 2> panels_;
  std::function<bool()> second_wanted_;
  int room_ = 0;
  bool wanted_ = false;  // what second_wanted_ said last
  bool turned_ = false;  // the switch key turned the choice around since
  bool drawn_ = false;
  Shown drawn_shown_ = Shown::kFirst;  // what the last Draw() showed
  bool asked_ = false;                 // Changed() said yes since the last Draw()
  std::array<bool, 2> changed_{};      // a panel said it changed since it was drawn
  std::array<std::vector<Cell>, 2> cells_;
};

}  // namespace tqr
