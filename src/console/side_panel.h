#pragma once
// A panel that a terminal front end may draw to the right of the station's 80 x 25
// screen when the terminal is wide enough. The front end knows nothing of what the
// panel shows; the panel keeps its own clock, and never draws more than ten times a
// second. A front end asks WidthIn() with the columns it has beside the screen, and
// shows the panel where that fits; it offers every key to TakeKey() before the station
// may read it; whenever it shows the screen it asks Changed() and, if so, Draw()s and
// sends the cells that differ; and it sleeps no longer than NextRefresh() while that
// is not negative.

#include <span>
#include <string_view>

#include "console/screen.h"

namespace tqr {

class SidePanel {
 public:
  virtual ~SidePanel() = default;
  // Columns the panel takes; it is always Screen::kRows rows high.
  virtual int Width() const = 0;
  // Columns it takes where `room` columns are free beside the station's screen: a
  // panel that can show in more than one width picks one. It shows where they fit.
  virtual int WidthIn(int room) {
    (void)room;
    return Width();
  }
  // Whether the panel changed since the last Draw() and may be drawn again now.
  virtual bool Changed() = 0;
  // Writes the panel into `cells`, Screen::kRows rows of Width() cells, row by row.
  virtual void Draw(std::span<Cell> cells) = 0;
  // Seconds until Changed() should be asked again without a key; negative for never.
  virtual double NextRefresh() = 0;
  // Offers a key (keys.h) before the station reads it; true when the panel took it.
  virtual bool TakeKey(std::string_view key) = 0;
};

}  // namespace tqr
