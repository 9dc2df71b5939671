// The enhanced technique: every completion of a board, in ascending order of its 81 digits. It
// picks the engine for the board and the build of it for the processor (search.cpp).
#pragma once

#include "solver/board.h"
#include "solver/search_types.h"

namespace sudoku {

// The caller's board is not changed. Conflicting givens are not detected; a full board is one
// solution as it stands.
TSearchResult EnhancedSearch(const TBoard& board, TSolutionSink& sink,
                             const TSearchLimits& limits = {});

}  // namespace sudoku
