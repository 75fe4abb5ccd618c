#pragma once
// The start both programs share: the command line, the settings, the card, the terminal, the
// station with its panels and its rescue on ending, the key loops, the exit status.

#include <functional>
#include <memory>
#include <string>

#include "board/clock.h"
#include "board/port_io.h"
#include "console/side_panel.h"
#include "settings/settings.h"
#include "shell/command_line.h"
#include "station/station.h"

namespace tqr {

// The card a program works on, made once the command line asks for the station and
// its settings are read, before the terminal is taken over.
struct StationCard {
  std::unique_ptr<PortIo> ports;          // null: the card cannot be reached
  std::string trouble;                    // without ports: the one line that says why
  SimulatedBoard* simulated = nullptr;    // the simulated card behind `ports`, if any
  std::unique_ptr<SidePanel> card_panel;  // the card's panel beside the screen, if any
};

using CardMaker =
    std::function<StationCard(const CommandLine& line, const Settings& settings, Clock& clock)>;

// main() of either program: answers the command line, or runs the station on the card
// `make_card` gives until the operator quits. Returns the exit status (1 also when an
// edited program could be rescued nowhere as the station ended).
int StationMain(const ProgramInfo& program, int argc, char** argv, const CardMaker& make_card);

}  // namespace tqr
