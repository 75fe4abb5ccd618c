/*
 * Runs either program from its arguments to its exit status. The command line is answered first.
 * Only when it asks for the station are the settings read, the card made and the terminal started.
 * A failure at any of these writes one line to stderr and returns 2 for the settings, 1 otherwise.
 * The station is then built on the console, clock, card ports and printer, and RunStation keeps
 * control until the operator quits.
 */
#include "shell/station_start.h"

#include <cstdio>
#include <filesystem>

#include "console/ncurses_console.h"
#include "files/lp_printer.h"
#include "files/recovery.h"
#include "panels/station_panels.h"
#include "shell/main_loops.h"

namespace tqr {

int StationMain(const ProgramInfo& program, int argc, char** argv, const CardMaker& make_card) {
  const CommandLine line = ParseCommandLine(program, {argv + 1, argv + argc});
  std::unique_ptr<ProgramTable> table;
  // A status back means the command line needed no station, and it becomes the exit status as it
  // stands.
  if (const auto status = AnswerCommandLine(line, &table)) return *status;
  Settings settings;
  std::string trouble;
  if (!ReadSettingsInForce(line, &settings, &trouble)) {
    std::fprintf(stderr, "%s: %s\n", std::string(program.name).c_str(), trouble.c_str());
    return 2;
  }
  SteadyClock clock;
  StationCard card = make_card(line, settings, clock);
  if (!card.ports) {
    std::fprintf(stderr, "%s\n", card.trouble.c_str());
    return 1;
  }
  LpPrinter printer("lp", clock);
  printer.SetQueue(settings.PrintQueue);
  std::error_code ec;
  // A current directory that cannot be read leaves `here` empty; the error stays in `ec` and is
  // not reported.
  const std::filesystem::path here = std::filesystem::current_path(ec);
  std::string error;
  auto console = NcursesConsole::Start(&error);
  if (!console) {
    std::fprintf(stderr, "%s: %s\n", std::string(program.name).c_str(), error.c_str());
    return 1;
  }
  Station station(*console, clock, *card.ports, printer, here);
  station.SimulatedCard = card.simulated;
  station.Settings = std::move(settings);
  StationPanels panels(*console, station, card.card_panel.get());
  clock.SetSafePoint([&console] {
    console->EndIfAsked();
    console->FollowPanel();  // the card and a run go on while the station waits on them
  });
  bool lost = false;  // an edited program could be written nowhere
  console->OnEnding(RecoveryOnEnding(station, program.name, &lost));
  RunStation(station, std::move(table));
  console->Finish();
  return lost ? 1 : 0;
}

}  // namespace tqr
