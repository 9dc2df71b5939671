// The printing search shared out over several threads, with the solutions in the same order.
#pragma once

#include "solver/search.h"

namespace sudoku {

// EnhancedSearch with every solution printed, on `threads` threads: the board is split at its
// first empty cells, as the plain search branches there (digits ascending, each one that its
// row, column and block admit), and the parts are searched side by side. The sink is called on
// the calling thread only, with the solutions in the order and with the numbers that one search
// gives; a part's solutions wait for the parts before it in a bounded buffer. A board with a few
// thousand solutions at most is searched on the calling thread alone, before any thread starts.
// limits.maxPrinted and limits.threads are not looked at: every solution is printed.
TSearchResult SplitSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits,
                          int threads);

}  // namespace sudoku
