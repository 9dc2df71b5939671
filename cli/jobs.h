// sudoku-report on several threads: the puzzles of the input are solved side by side and
// answered in input order, byte for byte as one thread would.
#pragma once

#include <atomic>

#include "cli/app.h"
#include "cli/options.h"

namespace sudoku::cli {

// The program's run after its options, with jobs >= 2 worker threads; the exit status.
int RunJobs(const TCliOptions& options, TStreams io, std::atomic<bool>& stop, int jobs);

}  // namespace sudoku::cli
