// A puzzle written as text, as the tests and the benchmark's sets hold it, and the state the basic
// technique starts from.
#pragma once

#include <string_view>

#include "solver/board.h"
#include "solver/work_grid.h"

namespace sudoku {

// 81 characters row by row: '1' to '9' a given, '0' or '.' an empty cell. Whatever follows the
// 81st character (a count, a solution) is not read. Throws std::invalid_argument for a shorter
// text or another character.
TBoard BoardOf(std::string_view puzzle);

// The working grid and counters as the solve run sets them up for the basic technique: the
// board's values, FilledCount the givens, PrevCandidateTotal 729.
TBasicState BasicStateOf(const TBoard& board);

}  // namespace sudoku
