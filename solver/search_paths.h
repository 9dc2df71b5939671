// The band engines' searches, for boards whose givens are distinct digits; each behaves as
// EnhancedSearch, block for block. search.cpp picks the widest one the processor runs.
#pragma once

#include "solver/search.h"

namespace sudoku::engine {

// Portable: solver/band_engine.cpp.
TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits);

#if defined(__x86_64__)
// For processors with AVX-512 (x86-64-v4): solver/lane_engine.cpp.
TSearchResult LaneSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits);
#endif

}  // namespace sudoku::engine
