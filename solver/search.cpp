#include "solver/search.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "solver/basic.h"
#include "solver/engine/cell_engine.h"
#include "solver/engine/driver.h"
#include "solver/engine/searches.h"
#include "solver/search_engines.h"

namespace sudoku {
namespace {

using PlainSearchFn = TSearchResult (*)(const TBoard&, TSolutionSink&, const TSearchLimits&);
using BasicPassesFn = decltype(TBasicBuild::passes);

// Givens that are digits 1..9, none repeated in a row, column or block. Without a branch per cell:
// givens and empty cells come in no order a predictor learns, and this runs before every search.
bool IsPlain(const TBoard& board) {
  unsigned columns[9] = {}, blocks[9] = {};
  unsigned outside = 0, repeated = 0;
  for (int r = 0; r < 9; ++r) {
    unsigned row = 0;
    for (int c = 0; c < 9; ++c) {
      const auto v = static_cast<std::uint8_t>(board[static_cast<std::size_t>(9 * r + c)]);
      outside |= v > 9;
      // Bit v for a digit, none for an empty cell.
      const unsigned bit = (1u << (v & 15)) & 0x3FE;
      const int k = 3 * (r / 3) + c / 3;
      repeated |= (row | columns[c] | blocks[k]) & bit;
      row |= bit;
      columns[c] |= bit;
      blocks[k] |= bit;
    }
  }
  return (outside | repeated) == 0;
}

struct TBuild {
  std::string_view name;
  PlainSearchFn search;
  bool (*runs)();
  // Whether the board is one that search takes (IsPlain, or the build's own faster check).
  bool (*plain)(const TBoard&);
  BasicPassesFn basic;
};

// The rows of builds.def, widest last.
#define SUDOKU_BUILD_ROW(build, name, runs, check)                                               \
  {name, &engine::build::BandSearch, []() -> bool { return runs; }, SUDOKU_CHECK_##check(build), \
   &engine::build::BasicPasses},
#define SUDOKU_CHECK_IsPlain(build) &IsPlain
#define SUDOKU_CHECK_Plain(build) &engine::build::Plain
constexpr TBuild kBuilds[] = {
#include "solver/engine/builds.def"
};
#undef SUDOKU_BUILD_ROW
#undef SUDOKU_CHECK_IsPlain
#undef SUDOKU_CHECK_Plain

const TBuild& Chosen() {
  static const TBuild& chosen = []() -> const TBuild& {
    const char* wanted = std::getenv("SUDOKU_ISA");
    const TBuild* widest = &kBuilds[0];
    std::string runs;
    for (const TBuild& build : kBuilds) {
      if (!build.runs()) continue;
      if (wanted != nullptr && build.name == wanted) return build;
      widest = &build;
      runs += (runs.empty() ? "" : ", ") + std::string(build.name);
    }
    // A name misspelt, or of a build this processor cannot run: said once, on standard error.
    if (wanted != nullptr && *wanted != '\0') {
      std::fprintf(stderr, "%s: SUDOKU_ISA=%s is not a build this processor runs (%s); %.*s runs\n",
                   program_invocation_short_name, wanted, runs.c_str(),
                   static_cast<int>(widest->name.size()), widest->name.data());
    }
    return *widest;
  }();
  return chosen;
}

TSearchResult CellSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  const engine::portable::CellEngine engine(board);
  return engine::portable::Driver<engine::portable::CellEngine>(engine, sink, limits).Run();
}

// EnhancedSearch with the band engine of build k.
template <std::size_t k>
TSearchResult WithBuild(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits) {
  if (kBuilds[k].plain(board)) return kBuilds[k].search(board, sink, limits);
  return CellSearch(board, sink, limits);
}

template <std::size_t... k>
void AddBuilds(std::vector<TSearchEngine>& engines, std::index_sequence<k...>) {
  ((kBuilds[k].runs() ? engines.push_back({kBuilds[k].name, &WithBuild<k>}) : void()), ...);
}

constexpr int kEveryPass = std::numeric_limits<int>::max();

}  // namespace

TSearchResult EnhancedSearch(const TBoard& board, TSolutionSink& sink,
                             const TSearchLimits& limits) {
  const TBuild& build = Chosen();
  if (build.plain(board)) return build.search(board, sink, limits);
  return CellSearch(board, sink, limits);
}

std::string_view SearchBuild() {
  return Chosen().name;
}

void BasicTechnique(TBasicState& state, TPlacementListener* listener) {
  Chosen().basic(state, listener, kEveryPass);
}

std::span<const TBasicBuild> BasicBuilds() {
  static const std::vector<TBasicBuild> builds = [] {
    std::vector<TBasicBuild> all;
    for (const TBuild& build : kBuilds) {
      if (build.runs()) all.push_back({build.name, build.basic});
    }
    return all;
  }();
  return builds;
}

std::span<const TSearchEngine> SearchEngines() {
  static const std::vector<TSearchEngine> engines = [] {
    std::vector<TSearchEngine> all = {{"EnhancedSearch", &EnhancedSearch}};
    AddBuilds(all, std::make_index_sequence<std::size(kBuilds)>());
    // The cell engine alone, on every board.
    all.push_back({"cell engine", &CellSearch});
    return all;
  }();
  return engines;
}

}  // namespace sudoku
