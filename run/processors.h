// How many threads a run may keep busy.
#pragma once

namespace sudoku {

// The processors this process may run on, at least 1.
int UsableProcessors();

}  // namespace sudoku
