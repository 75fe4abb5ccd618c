// Byte transfers per second through the simulated card on the real clock. The goal is
// at least 1,000,000 per second, so that the simulated card never slows the station.

#include <benchmark/benchmark.h>

#include "board/clock.h"
#include "sim/simulated_board.h"
#include "board/transfer.h"

namespace {

constexpr float kBase = 768;

// Two-byte values, as a download or a speed command sends them.
void BM_SendNumberTwoBytes(benchmark::State& state) {
  tqr::SteadyClock clock;
  tqr::SimulatedBoard card(clock);
  tqr::BoardLink link{card, clock};
  const float axis = static_cast<float>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tqr::SendNumber(link, kBase, axis, 400, 2));
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.SetLabel("items = byte transfers");
}
BENCHMARK(BM_SendNumberTwoBytes)->Arg(1)->Arg(2);

// Command letters that change nothing on the card, eight to a call.
void BM_SendText(benchmark::State& state) {
  tqr::SteadyClock clock;
  tqr::SimulatedBoard card(clock);
  tqr::BoardLink link{card, clock};
  for (auto _ : state) {
    benchmark::DoNotOptimize(tqr::SendText(link, kBase, 1, "++--++--"));
  }
  state.SetItemsProcessed(state.iterations() * 8);
  state.SetLabel("items = byte transfers");
}
BENCHMARK(BM_SendText);

}  // namespace

BENCHMARK_MAIN();
