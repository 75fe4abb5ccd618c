// The simulated card's processor catching up with the clock when the card is looked
// at: commands per second, and the longest single look (a loop nobody looked at for a
// day, which one look catches up by at most a million commands). And the card's memory
// in a long run from the PC that loops over commands: its logs must stay bounded.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "board/clock.h"
#include "sim/simulated_board.h"

namespace {

// A card running `memory` (downloaded and started with raw port writes).
struct RunningCard {
  explicit RunningCard(const std::vector<uint8_t>& memory) {
    std::vector<uint8_t> bytes = {'E', 0, static_cast<uint8_t>(memory.size() - 1)};
    bytes.insert(bytes.end(), memory.begin(), memory.end());
    Send(bytes);
    clock.Advance(0.1);
    Send({'R', 0});
  }
  void Send(const std::vector<uint8_t>& bytes) { SendTo(card, bytes); }
  static void SendTo(tqr::SimulatedBoard& card, const std::vector<uint8_t>& bytes, int axis = 1) {
    for (uint8_t byte : bytes) {
      card.Out(0x301, 6);
      card.Out(axis == 1 ? 0x303 : 0x305, byte);
      card.Out(0x301, axis == 1 ? 4 : 2);
      card.Out(0x301, 7);
    }
  }
  tqr::FakeClock clock{0, 0};
  tqr::SimulatedBoard card{clock};
};

// The process's resident set now, in KiB (VmRSS of /proc/self/status).
double ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

// One command after another without a move: a second of the card's time per look.
void BM_CatchUpLoopWithoutMoves(benchmark::State& state) {
  RunningCard running({'+', '-', 'L', 0, 0});
  for (auto _ : state) {
    running.clock.Advance(1);
    benchmark::DoNotOptimize(running.card.View());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(1 / tqr::kProgramStepTime));
  state.SetLabel("items = program commands");
}
BENCHMARK(BM_CatchUpLoopWithoutMoves);

// Moves of 50 steps to and fro: about 80 commands a second of the card's time.
void BM_CatchUpLoopOfMoves(benchmark::State& state) {
  RunningCard running({'N', 50, 0, 'G', '-', 'G', '+', 'L', 0, 0});
  for (auto _ : state) {
    running.clock.Advance(10);
    benchmark::DoNotOptimize(running.card.View());
  }
  state.SetLabel("one look: 10 s of the card's time");
}
BENCHMARK(BM_CatchUpLoopOfMoves);

// The longest look: a day of a loop without moves, cut at the most one look catches up.
void BM_LookAfterADay(benchmark::State& state) {
  RunningCard running({'+', '-', 'L', 0, 0});
  for (auto _ : state) {
    running.clock.Advance(86400);
    benchmark::DoNotOptimize(running.card.View());
  }
  state.SetLabel("one look");
}
BENCHMARK(BM_LookAfterADay)->Unit(benchmark::kMillisecond);

// A run from the PC looping over "N 400" and "+" to both axes at its worst rate, a
// command to each axis every millisecond, for range(0) seconds of the card's time: the
// resident size at its end, and what the card added to it.
void BM_ResidentSizeOfALoopingRun(benchmark::State& state) {
  constexpr int kCommandsPerSecond = 1000;
  const int64_t commands = state.range(0) * kCommandsPerSecond;
  for (auto _ : state) {
    const double before = ResidentKiB();
    tqr::FakeClock clock{0, 0};
    tqr::SimulatedBoard card{clock};
    for (int64_t i = 0; i < commands; ++i) {
      const std::vector<uint8_t> command =
          i % 2 ? std::vector<uint8_t>{'+'} : std::vector<uint8_t>{'N', 144, 1};
      RunningCard::SendTo(card, command, 1);
      RunningCard::SendTo(card, command, 2);
      clock.Advance(1.0 / kCommandsPerSecond);
    }
    benchmark::DoNotOptimize(card.View());
    state.counters["resident_KiB"] = ResidentKiB();
    state.counters["card_KiB"] = ResidentKiB() - before;
    state.counters["log_entries"] = static_cast<double>(card.Axis(1).commands.size());
  }
  state.SetLabel("card time in seconds; commands to each axis: 1000 a second");
}
BENCHMARK(BM_ResidentSizeOfALoopingRun)
    ->Arg(60)
    ->Arg(600)
    ->Arg(3600)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
