// The station with the card simulated in-process: usable anywhere, no hardware.
#include <cstdio>
#include <filesystem>

#include "board/card_panel.h"
#include "board/clock.h"
#include "board/simulated_board.h"
#include "console/ncurses_console.h"
#include "files/lp_printer.h"
#include "files/recovery.h"
#include "shell/command_line.h"
#include "shell/main_loops.h"
#include "shell/station_panels.h"

int main(int argc, char** argv) {
  const tqr::CommandLine line =
      tqr::ParseCommandLine(tqr::kSimulatedStation, {argv + 1, argv + argc});
  std::unique_ptr<tqr::ProgramTable> program;
  if (const auto status = tqr::AnswerCommandLine(line, &program)) return *status;
  tqr::SteadyClock clock;
  tqr::SimulatedBoard board(clock);
  tqr::CardPanel panel(board, clock);
  tqr::LpPrinter printer("lp", clock);
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  std::string error;
  auto console = tqr::NcursesConsole::Start(&error);
  if (!console) {
    std::fprintf(stderr, "tqr7400-sim: %s\n", error.c_str());
    return 1;
  }
  tqr::Station station(*console, clock, board, printer, here);
  station.SimulatedCard = &board;
  tqr::StationPanels panels(*console, station, &panel);
  clock.SetSafePoint([&console] {
    console->EndIfAsked();
    console->FollowPanel();  // the card moves on while the station waits on it
  });
  bool lost = false;  // a changed program could be written nowhere
  console->OnEnding(tqr::RecoveryOnEnding(station, "tqr7400-sim", &lost));
  tqr::RunStation(station, std::move(program));
  console->Finish();
  return lost ? 1 : 0;
}
