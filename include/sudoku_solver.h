/* The Sudoku solver's engine as a C library: counting, solving and the Greek report of a puzzle.
 *
 * Usable from C99 and C++. Link with -lsudoku-solver (pkg-config sudoku-solver, or CMake's
 * find_package(SudokuSolver) and the target SudokuSolver::sudoku_solver).
 *
 * A puzzle is one line as sudoku-report reads it: 81 characters row by row, '1'-'9' for a given
 * and '0', '.', '*', '_' or 'x' for an empty cell, or 81 cell texts separated by commas (each
 * read as the window reads a cell box, a value from 0 to 9). One trailing newline, and a
 * carriage return before it, are ignored. A line longer than 1 MiB is not a puzzle.
 *
 * Every function may be called from several threads at once. No function lets an exception
 * out; an error is a negative return value (SUDOKU_ERR_*), whose general text sudoku_strerror
 * gives, while sudoku_last_error gives the calling thread's last message about a puzzle, the one
 * sudoku-report writes for it.
 *
 * threads, wherever a function takes it, is at most 1024: a larger number counts as 1024.
 *
 * ABI: the library's file is libsudoku-solver.so.SUDOKU_SOLVER_ABI_VERSION. That number changes
 * only when a change breaks programs built against an earlier header (a function removed or
 * changed, a structure laid out differently); new functions and new error codes keep it. */
#ifndef SUDOKU_SOLVER_H
#define SUDOKU_SOLVER_H

#include <stddef.h>

#if defined(SUDOKU_SOLVER_BUILDING) && defined(__GNUC__)
#define SUDOKU_SOLVER_API __attribute__((visibility("default")))
#else
#define SUDOKU_SOLVER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define SUDOKU_SOLVER_VERSION_MAJOR 1
#define SUDOKU_SOLVER_VERSION_MINOR 0
#define SUDOKU_SOLVER_VERSION_PATCH 0
#define SUDOKU_SOLVER_VERSION "1.0.0"
#define SUDOKU_SOLVER_ABI_VERSION 1

/* The library's version as it runs, "MAJOR.MINOR.PATCH" (may be newer than the header's). */
SUDOKU_SOLVER_API const char* sudoku_version(void);

/* Errors, all negative. */
enum sudoku_error {
  /* the line is not a puzzle: not 81 characters nor 81 cell texts, or longer than 1 MiB */
  SUDOKU_ERR_NOT_PUZZLE = -1,
  /* a cell text is not a value from 0 to 9; in the 81-character form each character is a cell
   * text, so a stray character there is this error */
  SUDOKU_ERR_CELL = -2,
  SUDOKU_ERR_NO_PUZZLE = -3, /* the line is blank or a comment ('#'): sudoku-report skips it */
  SUDOKU_ERR_ARGUMENT = -4,  /* a null pointer, or an option out of its range */
  SUDOKU_ERR_NO_MEMORY = -5,
  SUDOKU_ERR_WRITE = -6,    /* the write callback returned nonzero; the report is cut short */
  SUDOKU_ERR_INTERNAL = -7, /* anything else: a bug */
  SUDOKU_ERR_STOPPED = -8,  /* sudoku_count_stop: the stop flag ended the count */
  /* sudoku_report in UTF-8: the system's iconv has no conversion from Windows-1253 (a C library
   * without its gconv modules); the code page's own bytes still work */
  SUDOKU_ERR_ENCODING = -9
};

/* A short English text for an error code (or "success" for 0 and above); never null. */
SUDOKU_SOLVER_API const char* sudoku_strerror(int code);

/* The message of the calling thread's last error about a puzzle: for SUDOKU_ERR_NOT_PUZZLE and
 * SUDOKU_ERR_CELL the one sudoku-report writes after "sudoku-report: FILE:LINE: ", otherwise
 * sudoku_strerror's text. Valid until the thread's next call into the library. */
SUDOKU_SOLVER_API const char* sudoku_last_error(void);

/* The number of solutions of the puzzle, counted from its givens; at most limit when limit > 0
 * (2 answers "is it unique?"), all of them when limit <= 0. threads: how many threads the count
 * may use, 0 for every processor the process may run on (at most 1024). A negative error code
 * otherwise. A grid with every cell given is one solution, as it stands. */
SUDOKU_SOLVER_API long long sudoku_count(const char* puzzle, long long limit, unsigned threads);

/* Solves the puzzle: 0 when it has no solution, 1 when exactly one, 2 when more than one, or a
 * negative error code. With 1 or 2, solution gets the first solution in the report's order (the
 * smallest as 81 digits read row by row) and a NUL; with 0 or an error, an empty string. */
SUDOKU_SOLVER_API int sudoku_solve(const char* puzzle, char solution[82]);

/* A flag that ends a report's search, or a count (sudoku_count_stop), when raised, from any
 * thread. */
typedef struct sudoku_stop sudoku_stop;

/* A new flag, lowered; null when memory runs out. */
SUDOKU_SOLVER_API sudoku_stop* sudoku_stop_new(void);
/* Raises the flag: a report's search running under it ends within milliseconds, and one started
 * under it ends after a few placements. Safe from any thread (it takes a lock: not from a signal
 * handler). */
SUDOKU_SOLVER_API void sudoku_stop_raise(sudoku_stop* stop);
/* Lowers the flag again, for the next report. */
SUDOKU_SOLVER_API void sudoku_stop_lower(sudoku_stop* stop);
/* Frees the flag; no report or count may be running under it any more. */
SUDOKU_SOLVER_API void sudoku_stop_free(sudoku_stop* stop);

/* sudoku_count under a stop flag (null: none): raised, the count ends as a report's search does
 * and gives SUDOKU_ERR_STOPPED. */
SUDOKU_SOLVER_API long long sudoku_count_stop(const char* puzzle, long long limit, unsigned threads,
                                              sudoku_stop* stop);

enum sudoku_encoding {
  SUDOKU_UTF8 = 0,        /* what sudoku-report writes by default */
  SUDOKU_WINDOWS_1253 = 1 /* the Greek code page's own bytes (--encoding windows-1253) */
};

/* The options of a report; sudoku_report_options_init sets the defaults. */
struct sudoku_report_options {
  size_t size;           /* sizeof(struct sudoku_report_options), set by the init function */
  int steps;             /* --steps: the grid after every digit the basic technique places; 0 */
  int basic;             /* the basic technique (--no-basic: 0); 1 */
  int enhanced;          /* the search for the solutions (--no-enhanced: 0); 1 */
  long long max_printed; /* --max-printed: at most this many solution blocks; < 0 for all */
  long long limit;       /* --limit: the search ends after this many solutions; <= 0: none */
  int encoding;          /* enum sudoku_encoding; SUDOKU_UTF8 */
  unsigned threads;      /* threads for the search (as sudoku-report --jobs, at most 1024); 1 */
  sudoku_stop* stop;     /* raised, the search ends as Ctrl+C ends sudoku-report's; null */
};

SUDOKU_SOLVER_API void sudoku_report_options_init(struct sudoku_report_options* options);

/* Takes size bytes of the report; returns 0 to go on, anything else to end the report. */
typedef int (*sudoku_write_fn)(void* context, const char* bytes, size_t size);

/* Writes the report of the puzzle, byte for byte what sudoku-report writes for that line with
 * the same options, through write in pieces (whole lines, up to about 64 KiB each). options may
 * be null for the defaults. Returns 0 once the whole report is written, 1 when it is written but
 * the stop flag ended its search (it then holds the stop line), or a negative error code; nothing
 * is written for a puzzle that cannot be read, nor in UTF-8 when the system cannot convert the
 * code page (SUDOKU_ERR_ENCODING). */
SUDOKU_SOLVER_API int sudoku_report(const char* puzzle, const struct sudoku_report_options* options,
                                    sudoku_write_fn write, void* context);

#ifdef __cplusplus
}
#endif

#endif /* SUDOKU_SOLVER_H */
