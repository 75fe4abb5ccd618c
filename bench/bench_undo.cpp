// Undo in a program of 1000 lines: the time to take back one change and carry it out
// again (goal under 1 ms), and the memory 100 undo steps keep (goal under 2 MB more).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "program/jump_follow.h"
#include "program/program_history.h"
#include "program/program_table.h"

namespace {

// Bytes allocated and not yet freed, counted by the allocation functions below.
size_t live_bytes = 0;
constexpr size_t kHeader = alignof(std::max_align_t);

}  // namespace

void* operator new(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = size;
  live_bytes += size;
  return block + kHeader;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  live_bytes -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}

void operator delete(void* p, size_t) noexcept {
  operator delete(p);
}

namespace {

using tqr::ProgramTable;

// 1000 lines; every tenth a jump ten lines on.
std::unique_ptr<ProgramTable> Program() {
  auto table = std::make_unique<ProgramTable>();
  for (int n = 1; n <= tqr::kMaxProgramLines; ++n) {
    (*table)[n] = n % 10 == 0 && n + 10 <= tqr::kMaxProgramLines
                      ? tqr::ProgramLine{"GOTO", std::to_string(n + 10), "", "jump"}
                      : tqr::ProgramLine{"NUM", std::to_string(n), "", "line " + std::to_string(n)};
  }
  return table;
}

// Deletes line `at` with its jumps following, and records it.
void DeleteLine(tqr::ProgramHistory& history, ProgramTable& table, int at) {
  const auto before = std::make_unique<ProgramTable>(table);
  const int lines = tqr::LineCount(table);
  for (int r = at; r < tqr::kMaxProgramLines; ++r) table[r] = table[r + 1];
  table[tqr::kMaxProgramLines] = {};
  tqr::FollowDeletedLine(table, at, lines);
  history.Record(tqr::DiffPrograms(*before, table, {.at = at, .removed = 1}));
}

void BM_UndoAndRedoADelete(benchmark::State& state) {
  auto table = Program();
  tqr::ProgramHistory history;
  DeleteLine(history, *table, 5);
  for (auto _ : state) {
    history.Undo(*table);
    history.Redo(*table);
  }
  state.counters["undo+redo/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UndoAndRedoADelete)->Unit(benchmark::kMicrosecond);

void BM_HundredStepsKept(benchmark::State& state) {
  double kept = 0;
  for (auto _ : state) {
    auto table = Program();
    auto history = std::make_unique<tqr::ProgramHistory>();
    const size_t before = live_bytes;
    for (int i = 0; i < 100; ++i) DeleteLine(*history, *table, 1 + i * 7 % 800);
    kept = static_cast<double>(live_bytes - before);
    benchmark::DoNotOptimize(history);
  }
  state.counters["kept_bytes"] = kept;
  state.counters["goal_bytes"] = 2.0 * 1024 * 1024;
}
BENCHMARK(BM_HundredStepsKept)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
