// The simulated card's processor catching up with the clock when the card is looked
// at: commands per second, and the longest single look (a loop nobody looked at for a
// day, which one look catches up by at most a million commands).

#include <benchmark/benchmark.h>

#include <cstdint>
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
  void Send(const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes) {
      card.Out(0x301, 6);
      card.Out(0x303, byte);
      card.Out(0x301, 4);
      card.Out(0x301, 7);
    }
  }
  tqr::FakeClock clock{0, 0};
  tqr::SimulatedBoard card{clock};
};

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

}  // namespace

BENCHMARK_MAIN();
