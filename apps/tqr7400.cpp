// The station on a real card, reached through the port device.
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "board/clock.h"
#include "board/dev_port_io.h"
#include "console/ncurses_console.h"
#include "files/lp_printer.h"
#include "files/recovery.h"
#include "shell/command_line.h"
#include "shell/main_loops.h"
#include "shell/station_panels.h"

int main(int argc, char** argv) {
  const tqr::CommandLine line = tqr::ParseCommandLine(tqr::kCardStation, {argv + 1, argv + argc});
  std::unique_ptr<tqr::ProgramTable> program;
  if (const auto status = tqr::AnswerCommandLine(line, &program)) return *status;
  std::string error;
  int open_error = 0;
  auto ports = tqr::DevPortIo::Open(line.port_device, &error, &open_error);
  if (!ports) {
    std::fprintf(stderr, "%s\n", tqr::PortDeviceTrouble(line, open_error).c_str());
    return 1;
  }
  tqr::SteadyClock clock;
  tqr::LpPrinter printer("lp", clock);
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  auto console = tqr::NcursesConsole::Start(&error);
  if (!console) {
    std::fprintf(stderr, "tqr7400: %s\n", error.c_str());
    return 1;
  }
  tqr::Station station(*console, clock, *ports, printer, here);
  tqr::StationPanels panels(*console, station, nullptr);
  clock.SetSafePoint([&console] {
    console->EndIfAsked();
    console->FollowPanel();  // a run goes on while the station waits on the card
  });
  bool lost = false;  // a changed program could be written nowhere
  console->OnEnding(tqr::RecoveryOnEnding(station, "tqr7400", &lost));
  tqr::RunStation(station, std::move(program));
  console->Finish();
  return lost ? 1 : 0;
}
