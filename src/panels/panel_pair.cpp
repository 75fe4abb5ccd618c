/*
 * Shows two side panels as one. Showing picks both, or which one shows alone, from the room last
 * given to WidthIn. Draw keeps each panel's cells in its own buffer, so an unchanged panel is
 * copied again, not redrawn.
 */
#include "panels/panel_pair.h"

#include <algorithm>
#include <cstddef>

#include "console/keys.h"

namespace tqr {

int PanelPair::Width() const {
  return std::max(panels_[0]->Width(), panels_[1]->Width());
}

PanelPair::Shown PanelPair::Showing() {
  if (room_ >= panels_[0]->Width() + panels_[1]->Width()) return Shown::kBoth;
  const bool wanted = second_wanted_();
  // A new answer from second_wanted_ drops the operator's switch. Example: with wanted true and
  // turned false the second panel shows; after Shift-F7 the first does.
  if (wanted != wanted_) {
    wanted_ = wanted;
    turned_ = false;
  }
  return wanted != turned_ ? Shown::kSecond : Shown::kFirst;
}

bool PanelPair::Shows(Shown shown, int panel) {
  return shown == Shown::kBoth || (shown == Shown::kSecond) == (panel == 1);
}

int PanelPair::WidthIn(int room) {
  room_ = room;
  switch (Showing()) {
    case Shown::kBoth:
      return panels_[0]->Width() + panels_[1]->Width();
    case Shown::kSecond:
      return panels_[1]->Width();
    case Shown::kFirst:
      break;
  }
  return panels_[0]->Width();
}

bool PanelPair::Changed() {
  const Shown shown = Showing();
  // Only a shown panel is asked whether it changed, and a change in what shows counts by itself.
  bool changed = !drawn_ || shown != drawn_shown_;
  for (int i = 0; i < 2; ++i) {
    if (Shows(shown, i) && panels_[i]->Changed()) changed = changed_[i] = true;
  }
  asked_ = changed;
  return changed;
}

void PanelPair::Draw(std::span<Cell> cells) {
  const int width = static_cast<int>(cells.size()) / Screen::kRows;
  // The span given decides whether both fit, not room_: a wide enough span shows both.
  const Shown shown = width >= panels_[0]->Width() + panels_[1]->Width() ? Shown::kBoth : Showing();
  int left = 0;
  for (int i = 0; i < 2; ++i) {
    if (!Shows(shown, i)) continue;
    SidePanel& panel = *panels_[i];
    const int panel_width = panel.Width();
    std::vector<Cell>& own = cells_[i];
    const size_t size = static_cast<size_t>(Screen::kRows) * static_cast<size_t>(panel_width);
    // Drawn again when it changed, when it was hidden, and after a repaint (a Draw()
    // without asking first): otherwise it shows what it showed.
    if (!asked_ || changed_[i] || !drawn_ || !Shows(drawn_shown_, i) || own.size() != size) {
      own.assign(size, Cell{});
      panel.Draw(own);
    }
    changed_[i] = false;
    // A span too narrow for this panel's place gets none of its rows.
    for (int row = 0; row < Screen::kRows && left + panel_width <= width; ++row) {
      std::copy_n(own.begin() + row * panel_width, panel_width, cells.begin() + row * width + left);
    }
    left += panel_width;
  }
  drawn_ = true;
  drawn_shown_ = shown;
  asked_ = false;
}

double PanelPair::NextRefresh() {
  const Shown shown = Showing();
  double next = -1;
  for (int i = 0; i < 2; ++i) {
    if (!Shows(shown, i)) continue;
    const double panel_next = panels_[i]->NextRefresh();
    // A negative wait means none is due; the soonest other wait wins.
    if (panel_next >= 0 && (next < 0 || panel_next < next)) next = panel_next;
  }
  return next;
}

bool PanelPair::TakeKey(std::string_view key) {
  if (key == key::ShiftF(7)) {
    // While both show, the key is still taken but changes nothing.
    if (Showing() != Shown::kBoth) turned_ = !turned_;
    return true;
  }
  return panels_[0]->TakeKey(key) || panels_[1]->TakeKey(key);
}

}  // namespace tqr
