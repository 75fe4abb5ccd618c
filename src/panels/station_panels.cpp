/*
 * Installs the run panel, or a pair of it and the card panel, as the console's side panel, and
 * removes it again on destruction.
 */
#include "panels/station_panels.h"

namespace tqr {

StationPanels::StationPanels(NcursesConsole& console, Station& st, SidePanel* card_panel)
    : console_(console), run_(st) {
  if (card_panel == nullptr) {
    console_.SetSidePanel(&run_);
    return;
  }
  pair_.emplace(*card_panel, run_, [this] { return run_.Wanted(); });
  console_.SetSidePanel(&*pair_);
}

StationPanels::~StationPanels() {
  console_.SetSidePanel(nullptr);
}

}  // namespace tqr
