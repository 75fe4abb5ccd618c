#pragma once
// The panels beside the station on a real terminal: the run panel, and the card's
// panel too when the card is simulated.

#include <optional>

#include "console/ncurses_console.h"
#include "console/side_panel.h"
#include "panels/panel_pair.h"
#include "panels/run_panel.h"
#include "station/station.h"

namespace tqr {

class StationPanels {
 public:
  // Shows the panels on `console` until this is destroyed; `card_panel` is null for a
  // real card. With both, the run panel shows while a run is on or stopped at a
  // breakpoint and the card's otherwise, or both side by side where there is room.
  StationPanels(NcursesConsole& console, Station& st, SidePanel* card_panel);
  ~StationPanels();
  StationPanels(const StationPanels&) = delete;
  StationPanels& operator=(const StationPanels&) = delete;

 private:
  NcursesConsole& console_;
  RunPanel run_;
  std::optional<PanelPair> pair_;
};

}  // namespace tqr
