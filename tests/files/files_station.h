#pragma once
// A station for the file and listing tests, with a clock that watches the pauses.

#include <fstream>
#include <string>
#include <vector>

#include "board/clock.h"
#include "station/station.h"
#include "support/test_station.h"

namespace tqr::testing {

// A fake clock that notes, for each stretch of naps with an unchanged screen, what the
// screen showed, how long the naps ran on the clock and how many keys were read.
class PauseWatchClock final : public Clock {
 public:
  explicit PauseWatchClock(const ScriptedConsole& console) : console_(console) {}

  struct Pause {
    std::string screen;
    double first = 0, last = 0;  // clock at the first and the last nap
    long reads_first = 0, reads_last = 0;
    double Length() const { return last - first; }
  };

  double Now() override { return fake_.Now(); }
  void Nap() override {
    if (pauses.empty() || console_.Version() != version_) {
      version_ = console_.Version();
      pauses.push_back(
          {Utf8Screen(console_), fake_.Peek(), fake_.Peek(), console_.Reads(), console_.Reads()});
    }
    pauses.back().last = fake_.Peek();
    pauses.back().reads_last = console_.Reads();
    fake_.Nap();
  }

  std::vector<Pause> pauses;

 private:
  const ScriptedConsole& console_;
  FakeClock fake_;
  uint64_t version_ = 0;
};

struct FilesStation {
  FilesStation() : st(console, clock, slot, printer, dir.path()) {}

  template <typename Body>
  bool RunUntilIdle(Body body) {
    return testing::RunUntilIdle(body);
  }

  std::filesystem::path File(const std::string& name) const { return dir.path() / name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const { return FileText(File(name)); }
  std::string Row(int row) const { return Utf8Row(console, row); }
  // The first `width` characters of a row (ASCII rows only).
  std::string Row(int row, int width) const { return console.RowText(row).substr(0, width); }

  // Fills lines 1 to `lines` with GO and a comment naming the line.
  void Program(int lines) {
    for (int n = 1; n <= lines; ++n) {
      st.ProgramTable[n].Mnemonic = "GO";
      st.ProgramTable[n].Comment = "old " + std::to_string(n);
    }
  }

  ScriptedConsole console;
  PauseWatchClock clock{console};
  EmptySlot slot;
  RecordingPrinter printer;
  TempDir dir;
  Station st;
};

// A row as the screen holds it: the text padded with blanks to 80 columns.
inline std::string Padded(const std::string& text) {
  return text + std::string(text.size() < 80 ? 80 - text.size() : 0, ' ');
}

}  // namespace tqr::testing
