#pragma once
// A whole station for behaviour tests: scripted console, fake clock, the simulated
// card (both axes) unless the test brings its own, a printer that records, and a
// fresh working directory.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "board/clock.h"
#include "board/port_io.h"
#include "sim/simulated_board.h"
#include "console/screen_text.h"
#include "console/scripted_console.h"
#include "station/printer.h"
#include "station/station.h"

namespace tqr::testing {

// An empty slot: every port reads as a floating bus.
using EmptySlot = EmptyBus;

class RecordingPrinter final : public Printer {
 public:
  bool Print(const std::string& text, std::string* error) override {
    if (fail) {
      *error = "printer not ready";
      return false;
    }
    printed += text;
    return true;
  }
  std::string printed;
  bool fail = false;
};

// A temporary directory removed again with the object.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("tqr7400-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A whole file's bytes ("" when there is none).
inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using tqr::AppendUtf8;

// A screen row as UTF-8.
inline std::string Utf8Row(const Screen& screen, int row) {
  std::string out;
  for (int col = 1; col <= Screen::kCols; ++col) AppendUtf8(out, screen.At(row, col).ch);
  return out;
}

// The whole screen as 25 UTF-8 rows with line ends, as stored in golden files.
inline std::string Utf8Screen(const Screen& screen) {
  return ScreenText(screen);
}

// Runs `body` until it returns or the script of keys runs out; true when it ran out.
template <typename Body>
bool RunUntilIdle(Body body) {
  try {
    body();
    return false;
  } catch (const ScriptExhausted&) {
    return true;
  }
}

struct TestStation {
  explicit TestStation(PortIo* ports = nullptr)
      : st(console, clock, ports ? *ports : card, printer, dir.path()) {
    if (ports == nullptr) st.SimulatedCard = &card;
  }

  template <typename Body>
  bool RunUntilIdle(Body body) {
    return testing::RunUntilIdle(body);
  }

  ScriptedConsole console;
  FakeClock clock;
  SimulatedBoard card{clock};
  RecordingPrinter printer;
  TempDir dir;
  Station st;
};

}  // namespace tqr::testing
