// Expected reports. The engine's, as a run writes them; and reports put together here, line by
// line in UTF-8 as sudoku-report prints them, from what a report holds, independently of the
// program's printer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/solve_run.h"
#include "solver/board.h"
#include "solver/search.h"

namespace sudoku::test {

// The engine's lines, in the code page's own bytes.
std::vector<std::string> EngineReportLines(std::span<const std::string, 81> cells,
                                           const TRunOptions& options = {},
                                           std::int64_t maxPrinted = kNoPrintCap);

// The engine's report of a puzzle of 81 characters, one line each ending in "\n"; UTF-8 unless
// the code page's own bytes are asked for.
std::string EngineReportText(std::string_view puzzle, const TRunOptions& options = {},
                             bool utf8 = true);

// The start of every report: the start line, a blank and the number of givens.
std::vector<std::string> StartLines(int givens);
// The notice that the enhanced technique is needed.
std::vector<std::string> NeededLines();
// A solution block: a blank, "ΛΥΣΗ <number> :" and the nine rows.
std::vector<std::string> SolutionBlock(const TBoard& solution, std::int64_t number);
// What a search leaves after its blocks: the lines of a stopped search, the line that says how
// many blocks were shown when fewer were than found, and the many-solutions notice with the
// count when more than one was found.
std::vector<std::string> SearchEndLines(const TSearchResult& found, std::int64_t maxPrinted);
// The end of every report.
std::vector<std::string> EndLines();

// The report of a run without the basic technique, made of the literal search's solutions; a
// search with a limit ends once it has found that many.
std::vector<std::string> LiteralReport(std::string_view puzzle,
                                       std::int64_t maxPrinted = kNoPrintCap,
                                       std::int64_t limit = kNoSolutionLimit);

// The lines joined, each ended by "\n".
std::string Text(const std::vector<std::string>& lines);
// The lines of a text, each ended by "\n"; a last line without one is left out.
std::vector<std::string> SplitLines(const std::string& text);
// The lines of several pieces, one after the other.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> pieces);

}  // namespace sudoku::test
