// A puzzle written as text, as the tests and the benchmark's sets hold it.
#pragma once

#include <string_view>

#include "solver/board.h"

namespace sudoku {

// 81 characters row by row: '1' to '9' a given, '0' or '.' an empty cell. Whatever follows the
// 81st character (a count, a solution) is not read. Throws std::invalid_argument for a shorter
// text or another character.
TBoard BoardOf(std::string_view puzzle);

}  // namespace sudoku
