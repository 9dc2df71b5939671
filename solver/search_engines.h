// Lets tests run each engine of the search on any board: the band engine takes only boards whose
// givens are distinct digits and hands the others to the cell engine, as EnhancedSearch does.
#pragma once

#include "solver/search.h"

namespace sudoku {

enum class TSearchEngine { Auto, Band, Cell };

TSearchResult EnhancedSearchWith(TSearchEngine engine, const TBoard& board, TSolutionSink& sink,
                                 const TSearchLimits& limits = {});

}  // namespace sudoku
