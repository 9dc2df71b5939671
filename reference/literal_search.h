// The exhaustive search in its plain form: scan for the first empty cell, copy the board, try the
// digits 1 to 9 with CanPlace and recurse. Slow on purpose; the fast engines are checked and timed
// against it.
#pragma once

#include <cstdint>
#include <limits>

#include "solver/board.h"
#include "solver/search.h"

namespace sudoku {

// True when digit stands nowhere among the target cell, its row, its column and its block.
// The target cell itself is not required to be empty.
bool CanPlace(const TBoard& board, std::int8_t digit, std::int8_t row, std::int8_t column);

// As EnhancedSearch, with the same limits. maxNodes bounds the levels visited, so that a test can
// keep a run short without a clock; a search that runs out of them ends as a stopped one.
TSearchResult LiteralSearch(const TBoard& board, TSolutionSink& sink,
                            const TSearchLimits& limits = {},
                            std::uint64_t maxNodes = std::numeric_limits<std::uint64_t>::max());

}  // namespace sudoku
