// Expected reports, as sudoku-report prints them, and their lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/solve_run.h"

namespace sudoku::test {

// The engine's report of a puzzle of 81 characters, one line each ending in "\n"; UTF-8 unless
// the code page's own bytes are asked for.
std::string EngineReportText(std::string_view puzzle, const TRunOptions& options = {},
                             bool utf8 = true);

// The lines of a text, each ended by "\n"; a last line without one is left out.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace sudoku::test
