// Every way the search can run, by name, so that the differential test and the benchmark go over
// the same list. Each entry behaves as EnhancedSearch does, block for block.
#pragma once

#include <span>
#include <string_view>

#include "solver/basic.h"
#include "solver/search.h"

namespace sudoku {

struct TSearchEngine {
  std::string_view name;
  TSearchResult (*search)(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits);
};

// The first entry is EnhancedSearch itself; then each build of the band engine this processor
// runs, by name ("portable", "x86-64-v3", "x86-64-v4"), on the boards EnhancedSearch gives it (the
// others go to the cell engine); last the cell engine alone, on every board.
std::span<const TSearchEngine> SearchEngines();

// Each build's basic technique, by the same names: passes as BasicTechnique runs them, until
// one sets BasicDone or `most` have run; each returns how many ran.
struct TBasicBuild {
  std::string_view name;
  int (*passes)(TBasicState& state, TPlacementListener* listener, int most);
};
std::span<const TBasicBuild> BasicBuilds();

// The build of the band engine that EnhancedSearch runs: the widest this processor runs, unless
// the environment variable SUDOKU_ISA, read once, names another one it runs.
std::string_view SearchBuild();

}  // namespace sudoku
