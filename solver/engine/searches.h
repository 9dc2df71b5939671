// The band engines' searches, one per build of builds.def, for boards whose givens are distinct
// digits; each behaves as EnhancedSearch, block for block. search.cpp picks the widest one the
// processor runs. Each build has its basic technique beside its search.
#pragma once

#include "solver/basic.h"
#include "solver/search_types.h"

namespace sudoku::engine {

// In each build's namespace: BandSearch; BasicPasses, passes of the basic technique as
// BasicTechnique runs them, until one sets BasicDone or `most` have run (it returns how many
// ran); and Plain where the row says the build has its own check
// of the boards BandSearch takes (whether the givens are digits 1..9, none repeated in a row,
// column or block). kListed, for wide_end.h, has no symbol.
#define SUDOKU_BUILD_ROW(build, name, runs, check)                                                 \
  namespace build {                                                                                \
  constexpr bool kListed = true;                                                                   \
  TSearchResult BandSearch(const TBoard& board, TSolutionSink& sink, const TSearchLimits& limits); \
  int BasicPasses(TBasicState& state, TPlacementListener* listener, int most);                     \
  SUDOKU_DECLARE_##check                                                                           \
  }
#define SUDOKU_DECLARE_IsPlain
#define SUDOKU_DECLARE_Plain bool Plain(const TBoard& board);
#include "solver/engine/builds.def"
#undef SUDOKU_BUILD_ROW
#undef SUDOKU_DECLARE_IsPlain
#undef SUDOKU_DECLARE_Plain

}  // namespace sudoku::engine
