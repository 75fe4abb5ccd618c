// The station on a real card, reached through the port device.
#include <cstdio>
#include <filesystem>

#include "board/clock.h"
#include "board/dev_port_io.h"
#include "console/ncurses_console.h"
#include "files/lp_printer.h"
#include "files/recovery.h"
#include "shell/main_loops.h"
#include "shell/station_panels.h"

int main() {
  constexpr const char* kPortDevice = "/dev/port";
  std::string error;
  auto ports = tqr::DevPortIo::Open(kPortDevice, &error);
  if (!ports) {
    std::fprintf(stderr,
                 "tqr7400: cannot open the port device (%s); run as root or with CAP_SYS_RAWIO, "
                 "or use tqr7400-sim for the simulated card\n",
                 error.c_str());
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
  console->OnEnding(tqr::RecoveryOnEnding(station, "tqr7400"));
  tqr::RunStation(station);
  return 0;
}
