#pragma once
// Stand-ins the benchmark programs share: a printer that takes every page and a bus
// with no card on it.

#include <cstdint>
#include <string>

#include "board/port_io.h"
#include "station/printer.h"

namespace tqr::bench {

class NoPrinter final : public Printer {
 public:
  bool Print(const std::string&, std::string*) override { return true; }
};

using tqr::EmptyBus;

}  // namespace tqr::bench
