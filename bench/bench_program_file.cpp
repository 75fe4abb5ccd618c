// Reading program files: the worst shapes of the largest file taken (16 MiB runs of
// empty or blank lines, with a row behind them, so that every line end is a field),
// beside an ordinary file of 1000 rows. The goal is well under 0.1 s for each.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "files/program_file_format.h"
#include "files/program_files.h"
#include "program/program_table.h"

namespace {

namespace fs = std::filesystem;

const std::string kRow = "\"GO\",\"\",\"\",\"\",\"\"\r\n";

// A run of `unit` filling the largest file taken, then (with `row`) one row.
std::string Run(const std::string& unit, bool row) {
  std::string text;
  const size_t run = tqr::kMaxProgramFileBytes - kRow.size();
  text.reserve(tqr::kMaxProgramFileBytes);
  while (text.size() + unit.size() <= run) text += unit;
  return row ? text + kRow : text;
}

struct Shape {
  const char* name;
  std::string (*text)();
};

const Shape kShapes[] = {
    {"1000 rows",
     [] {
       std::string text;
       for (int r = 1; r <= tqr::kMaxProgramLines; ++r)
         text += "\"MAX\",\"5000\",\"\",\"line " + std::to_string(r) + "\",\" " +
                 std::to_string(3 * r) + "\"\r\n";
       return text;
     }},
    {"16 MiB of LF, then a row", [] { return Run("\n", true); }},
    {"16 MiB of CR LF, then a row", [] { return Run("\r\n", true); }},
    {"16 MiB of blank lines, then a row", [] { return Run("  \t \r\n", true); }},
    {"16 MiB of LF alone", [] { return Run("\n", false); }},
    {"16 MiB of CR LF alone", [] { return Run("\r\n", false); }},
    {"16 MiB of blank lines alone", [] { return Run("  \t \r\n", false); }},
};
constexpr int kLastShape = static_cast<int>(std::size(kShapes)) - 1;

// The text alone, already in memory.
void BM_ReadProgramText(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  const std::string text = shape.text();
  for (auto _ : state) {
    auto table = std::make_unique<tqr::ProgramTable>();
    benchmark::DoNotOptimize(tqr::ReadProgramFile(text, *table));
  }
  state.SetLabel(shape.name);
}
BENCHMARK(BM_ReadProgramText)->DenseRange(0, kLastShape)->Unit(benchmark::kMillisecond);

// What a load does: open, read and take apart a file on disk.
void BM_ReadProgramFromFile(benchmark::State& state) {
  const fs::path path =
      fs::temp_directory_path() / ("tqr7400-bench-" + std::to_string(::getpid()) + ".TQ7");
  const Shape& shape = kShapes[state.range(0)];
  std::ofstream(path, std::ios::binary) << shape.text();
  for (auto _ : state) {
    auto table = std::make_unique<tqr::ProgramTable>();
    benchmark::DoNotOptimize(tqr::ReadProgramFromFile(path, *table));
  }
  state.SetLabel(shape.name);
  fs::remove(path);
}
BENCHMARK(BM_ReadProgramFromFile)->DenseRange(0, kLastShape)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
