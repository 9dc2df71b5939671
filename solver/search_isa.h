// The band engine's search, compiled once per instruction set (solver/CMakeLists.txt); search.cpp
// picks the widest one the processor runs.
#pragma once

#include "solver/search.h"

namespace sudoku::engine {

// For boards whose givens are distinct digits; behaves as EnhancedSearch, block for block.
#define SUDOKU_DECLARE_PLAIN_SEARCH(isa)                              \
  namespace isa {                                                     \
  TSearchResult PlainSearch(const TBoard& board, TSolutionSink& sink, \
                            const TSearchLimits& limits);             \
  }
SUDOKU_DECLARE_PLAIN_SEARCH(portable)
#if defined(__x86_64__)
SUDOKU_DECLARE_PLAIN_SEARCH(x86_64_v3)
SUDOKU_DECLARE_PLAIN_SEARCH(x86_64_v4)
#endif
#undef SUDOKU_DECLARE_PLAIN_SEARCH

}  // namespace sudoku::engine
