// The band engines' searches, one per build, for boards whose givens are distinct digits; each
// behaves as EnhancedSearch, block for block. search.cpp picks the widest one the processor runs.
#pragma once

#include "solver/search_types.h"

namespace sudoku::engine {

// Any processor: solver/engine/band_engine.cpp.
namespace portable {
TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits);
}

#if defined(__x86_64__)
// Processors with AVX2 (x86-64-v3): solver/engine/avx2_engine.cpp.
namespace x86_64_v3 {
TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits);
}

// Processors with AVX-512 (x86-64-v4): solver/engine/lane_engine.cpp.
namespace x86_64_v4 {
TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits);
// Whether the givens are digits 1..9, none repeated in a row, column or block: the boards
// BandSearch takes.
bool LanePlain(const TBoard& board);
}  // namespace x86_64_v4
#endif

}  // namespace sudoku::engine
