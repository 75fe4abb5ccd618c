#pragma once
// The run panel beside the station: the host run's state, the line being carried out
// with its neighbours, what it waits for, the loop counters, the outputs as last
// written and the inputs as last read, the enabled axes, the breakpoints, the run
// time and the lines carried out.

#include <span>
#include <string_view>

#include "console/screen.h"
#include "console/side_panel.h"
#include "panels/run_view.h"
#include "station/station.h"

namespace tqr {

inline constexpr int kRunPanelWidth = 36;        // columns
inline constexpr double kRunPanelRefresh = 0.1;  // seconds between two looks during a run

// Writes the panel for `view` into `cells`: Screen::kRows rows of kRunPanelWidth
// (nothing into fewer cells).
void DrawRunPanel(const RunView& view, std::span<Cell> cells);

class RunPanel final : public SidePanel {
 public:
  explicit RunPanel(Station& st) : st_(st) {}

  int Width() const override { return kRunPanelWidth; }
  bool Changed() override;
  void Draw(std::span<Cell> cells) override;
  double NextRefresh() override;
  bool TakeKey(std::string_view) override { return false; }

  // Whether this is the panel to show: a host run is on or stopped at a breakpoint.
  bool Wanted() const;

 private:
  bool Running() const;

  Station& st_;
  RunView shown_;  // what the last Draw() showed
  RunView seen_;   // what the last look found
  bool drawn_ = false;
  bool seen_fresh_ = false;  // seen_ differs from what was drawn, and is to be drawn
  double looked_at_ = 0;     // while a run is on: the clock at the last look
};

}  // namespace tqr
