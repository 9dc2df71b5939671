// Opens a file built for a wider instruction set: SUDOKU_BUILD names its namespace and
// SUDOKU_TARGET the instruction-set features it is compiled for, which search.cpp checks for before
// it calls the build. The standard headers the engines use come first, outside the target, so that
// their inline functions, which other files use too, keep the default target; the engines' own
// headers follow inside it and put their code in the build's namespace. wide_end.h closes it.
// No include guard: each wide file includes it once.

#if !defined(SUDOKU_BUILD) || !defined(SUDOKU_TARGET)
#error "define SUDOKU_BUILD and SUDOKU_TARGET before including solver/engine/wide_begin.h"
#endif

#include <array>
#include <atomic>
#include <concepts>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "solver/board.h"
#include "solver/engine/searches.h"
#include "solver/search_types.h"
#include "solver/threads.h"

#define SUDOKU_PRAGMA(x) _Pragma(#x)
#if defined(__clang__)
#define SUDOKU_TARGET_PUSH(features) \
  SUDOKU_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#else
#define SUDOKU_TARGET_PUSH(features) \
  SUDOKU_PRAGMA(GCC push_options) SUDOKU_PRAGMA(GCC target(features))
#endif
SUDOKU_TARGET_PUSH(SUDOKU_TARGET)
#define SUDOKU_TARGET_OPEN
