#pragma once
// The simulated card's panel beside the station: the card's axes and the program each
// holds, its output lamps, its inputs with the keys that switch them, and the latest
// commands it took.

#include <cstdint>
#include <span>
#include <string_view>

#include "board/clock.h"
#include "console/screen.h"
#include "console/side_panel.h"
#include "panels/axis_limits.h"
#include "sim/card_view.h"
#include "sim/simulated_board.h"

namespace tqr {

inline constexpr int kCardPanelWidth = 36;        // columns
inline constexpr double kCardPanelRefresh = 0.1;  // seconds between two draws at least

// Writes the panel for `view` into `cells`: Screen::kRows rows of kCardPanelWidth
// (nothing into fewer cells). When an axis has a limit, both axes' limits show under
// their positions.
void DrawCardPanel(const CardView& view, std::span<Cell> cells, const AxesLimits& limits = {});

class CardPanel final : public SidePanel {
 public:
  // `limits`: the travel limits the station keeps to, shown beside the card's own state.
  CardPanel(SimulatedBoard& board, Clock& clock, const AxesLimits& limits = {})
      : board_(board), clock_(clock), limits_(limits) {}

  int Width() const override { return kCardPanelWidth; }
  bool Changed() override;
  void Draw(std::span<Cell> cells) override;
  double NextRefresh() override;
  bool TakeKey(std::string_view key) override;

 private:
  // The slack keeps rounding of the clock from putting a due draw off.
  bool TooSoon(double now) const { return drawn_ && now - drawn_at_ < kCardPanelRefresh - 1e-6; }
  // The card still shows what was drawn, known without taking a snapshot: nothing
  // moved or ran then and nothing changed since.
  bool Unchanged() const { return drawn_ && !drawn_busy_ && board_.Changes() == drawn_changes_; }
  // An axis moves or runs its program: the card goes on changing by itself, and is
  // only brought up to date when looked at.
  static bool Busy(const CardView& view);

  SimulatedBoard& board_;
  Clock& clock_;
  const AxesLimits limits_;
  CardView shown_;  // what the last Draw() showed
  bool drawn_ = false;
  bool drawn_busy_ = false;     // an axis moved or ran its program in what was drawn
  uint64_t drawn_changes_ = 0;  // the card's Changes() when drawn
  double drawn_at_ = 0;
  double looked_at_ = 0;  // when Changed() last found the card as drawn
};

}  // namespace tqr
