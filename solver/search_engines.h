// Every way the search can run, by name, so that the differential test and the benchmark go over
// the same list. Each entry behaves as EnhancedSearch does, block for block.
#pragma once

#include <span>
#include <string_view>

#include "solver/search.h"

namespace sudoku {

struct TSearchEngine {
  std::string_view name;
  TSearchResult (*search)(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits);
};

// The first entry is EnhancedSearch itself.
std::span<const TSearchEngine> SearchEngines();

}  // namespace sudoku
