// The preview of a program (option menu F8): the run on the private card and clock
// and the picture drawn from it, for a long straight program and for programs that
// loop until the 10-minute horizon or the pass limit. Goal: under 50 ms each, so the
// picture appears at once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "board/clock.h"
#include "board/detection.h"
#include "sim/simulated_board.h"
#include "console/scripted_console.h"
#include "execution/preview.h"
#include "execution/preview_screen.h"
#include "station/printer.h"
#include "station/station.h"

namespace {

using tqr::bench::NoPrinter;

using Lines = std::vector<tqr::ProgramLine>;

tqr::ProgramLine L(std::string mnemonic, std::string param = "") {
  return {std::move(mnemonic), std::move(param), "", "", ""};
}

Lines ThousandLines() {
  const Lines cycle = {L("ACCL", "20"),  L("DECL", "20"),   L("BASE", "500"), L("MAX", "2000"),
                       L("NUM", "100"),  L("GO"),           L("FNSH"),        L("OUT", "101010"),
                       L("WAIT", "0.1"), L("OUT", "000000")};
  Lines lines;
  while (lines.size() < tqr::kMaxProgramLines) lines.push_back(cycle[lines.size() % cycle.size()]);
  return lines;
}

struct Program {
  const char* name;
  Lines (*lines)();
  bool card = true;  // false: a station that found no card
};

const Program kPrograms[] = {
    {"1000 lines of moves, outputs and waits", ThousandLines},
    {"moves and waits looping to the horizon",
     [] {
       return Lines{L("GO"),          L("FNSH"),     L("OUT", "1"),
                    L("WAIT", "0.2"), L("OUT", "0"), L("GOTO", "1")};
     }},
    {"a GOTO on itself to the horizon", [] { return Lines{L("GOTO", "1")}; }},
    {"commands to a moving axis, which does not take them",
     [] {
       return Lines{L("GO"), L("ACCL", "5"), L("GOTO", "1")};
     }},
    {"1000 lines on a station without a card", ThousandLines, false},
    {"a loop where no time passes, to the pass limit",
     [] {
       return Lines{L("ACCL", "5"), L("OUT", "1"), L("GOTO", "1")};
     }},
};
constexpr int kLastProgram = static_cast<int>(std::size(kPrograms)) - 1;

void BM_Preview(benchmark::State& state) {
  const Program& program = kPrograms[state.range(0)];
  tqr::ScriptedConsole console;
  tqr::FakeClock clock;
  tqr::SimulatedBoard card(clock);
  NoPrinter printer;
  tqr::Station st(console, clock, card, printer, std::filesystem::temp_directory_path());
  if (program.card) {
    tqr::BoardLink link = st.Board();
    tqr::InitAxis(link, st.BaseAddress, 0);  // as start-up leaves the card
    st.SimulatedCard = &card;
  } else {
    st.DetectionCode = 0;  // every byte waits out its time limit
  }
  int n = 1;
  for (const tqr::ProgramLine& line : program.lines()) st.ProgramTable[n++] = line;
  tqr::PreviewResult result;
  for (auto _ : state) {
    result = tqr::PreviewProgram(st, tqr::StationCard(st));
    tqr::DrawPreview(console, result);
    benchmark::DoNotOptimize(console.At(1, 1));
  }
  state.SetLabel(std::string(program.name) + ": " + tqr::EndText(result) + " at " +
                 std::to_string(result.run_time) + " s");
}
BENCHMARK(BM_Preview)->DenseRange(0, kLastProgram)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
