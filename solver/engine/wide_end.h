// Closes what wide_begin.h opened.
// A build without its row in builds.def would be compiled and never run.
static_assert(sudoku::engine::SUDOKU_BUILD::kListed);

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
