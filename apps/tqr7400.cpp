// The station on a real card, reached through the port device.
#include "board/dev_port_io.h"
#include "shell/station_start.h"

int main(int argc, char** argv) {
  return tqr::StationMain(tqr::kCardStation, argc, argv,
                          [](const tqr::CommandLine& line, const tqr::Settings&, tqr::Clock&) {
                            tqr::StationCard card;
                            std::string error;
                            int open_error = 0;
                            // Opens the port device named on the command line, handing Open the
                            // places for its error text and code.
                            card.ports =
                                tqr::DevPortIo::Open(line.port_device, &error, &open_error);
                            // A null port set means the device did not open: the card still goes
                            // back, without ports, carrying trouble built from the line and that
                            // code.
                            if (!card.ports)
                              card.trouble = tqr::PortDeviceTrouble(line, open_error);
                            return card;
                          });
}
