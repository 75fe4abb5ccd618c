// The station with the card simulated in-process: usable anywhere, no hardware.
#include <memory>

#include "panels/card_panel.h"
#include "shell/station_start.h"
#include "sim/simulated_board.h"

int main(int argc, char** argv) {
  return tqr::StationMain(
      tqr::kSimulatedStation, argc, argv,
      [](const tqr::CommandLine&, const tqr::Settings& settings, tqr::Clock& clock) {
        tqr::StationCard card;
        auto board = std::make_unique<tqr::SimulatedBoard>(clock);
        // The raw pointer is taken before the move, so it stays on the board that card.ports owns.
        card.simulated = board.get();
        card.card_panel = std::make_unique<tqr::CardPanel>(*board, clock, tqr::LimitsOf(settings));
        card.ports = std::move(board);
        return card;
      });
}
