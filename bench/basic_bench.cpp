// The basic technique run to its end, as the solve run runs it, on the first puzzles of each set:
//
//   sudoku-basic-bench [--data DIR] [--puzzles N] [Google Benchmark options]
//
// DIR holds the sets (bench/data unless told); N puzzles of each (all of the file when 0, the
// default 1000), with the literal pass ("literal") and each build's passes that the processor runs
// ("build/NAME"). "per_puzzle" is the CPU time per puzzle, "passes" and "filled" the passes and
// filled cells per puzzle.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "reference/puzzle_text.h"
#include "solver/basic.h"
#include "solver/search_engines.h"

namespace sudoku {
namespace {

using Grid = std::array<std::int8_t, 81>;

std::vector<Grid> ReadSet(const std::string& path, std::size_t most) {
  std::vector<Grid> grids;
  std::ifstream in(path);
  std::string line;
  while ((most == 0 || grids.size() < most) && std::getline(in, line)) {
    try {
      const TBoard board = BoardOf(line);
      Grid grid{};
      for (std::size_t k = 0; k < 81; ++k) grid[k] = board[k];
      grids.push_back(grid);
    } catch (const std::invalid_argument&) {
      // Comments and counts.
    }
  }
  return grids;
}

// The literal pass with its whole grid.
int RunLiteral(TBasicState& state) {
  int passes = 0;
  do {
    BasicPass(state, nullptr);
    ++passes;
  } while (state.BasicDone == 0);
  return passes;
}

void Run(benchmark::State& bench, const std::vector<Grid>& grids,
         const std::function<int(TBasicState&)>& run) {
  std::int64_t passes = 0;
  std::int64_t filled = 0;
  for (auto _ : bench) {
    passes = 0;
    filled = 0;
    for (const Grid& grid : grids) {
      TBasicState state = BasicStateOf(grid);
      passes += run(state);
      filled += state.FilledCount;
      benchmark::DoNotOptimize(state.grid.cells);
    }
  }
  const auto puzzles = static_cast<double>(grids.size());
  bench.counters["per_puzzle"] = benchmark::Counter(
      puzzles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench.counters["passes"] = static_cast<double>(passes) / puzzles;
  bench.counters["filled"] = static_cast<double>(filled) / puzzles;
}

}  // namespace
}  // namespace sudoku

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string data = SUDOKU_BENCH_DATA;
  std::size_t most = 1000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--puzzles" && i + 1 < argc) {
      most = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
    } else {
      benchmark::ReportUnrecognizedArguments(argc, argv);
      return 2;
    }
  }
  // Registered benchmarks keep a pointer to their set.
  static std::vector<std::pair<std::string, std::vector<sudoku::Grid>>> sets;
  for (const char* name :
       {"17-clue", "magictour-top1465", "forum-hardest-1106", "serg-many-solutions", "top95"}) {
    sets.emplace_back(name, sudoku::ReadSet(data + "/" + name + ".txt", most));
  }
  using Runner = std::function<int(sudoku::TBasicState&)>;
  static std::vector<std::pair<std::string, Runner>> runners = {{"literal", &sudoku::RunLiteral}};
  for (const sudoku::TBasicBuild& build : sudoku::BasicBuilds()) {
    runners.emplace_back("build/" + std::string(build.name), [passes = build.passes](auto& state) {
      return passes(state, nullptr, std::numeric_limits<int>::max());
    });
  }
  for (const auto& [name, grids] : sets) {
    if (grids.empty()) continue;
    for (const auto& [way, run] : runners) {
      benchmark::RegisterBenchmark((std::string("basic/") + way + "/" + name).c_str(),
                                   [&grids = grids, &run = run](benchmark::State& bench) {
                                     sudoku::Run(bench, grids, run);
                                   });
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
