/* Reads puzzles, one a line, and says of each whether it has no solution, exactly one, or more:
 * the check a puzzle generator makes. Build: cc unique.c $(pkg-config --cflags --libs
 * sudoku-solver). Usage: unique [FILE] (standard input without one). C99 and POSIX (getline). */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sudoku_solver.h>

int main(int argc, char **argv) {
  static const char *const verdicts[] = {"none", "unique", "several"};
  char *line = NULL, solution[82];
  size_t size = 0;
  int status = 0;
  long number = 0;
  FILE *in = argc > 1 ? fopen(argv[1], "r") : stdin;
  if (in == NULL) {
    perror(argv[1]);
    return 2;
  }
  /* Whole lines, however long: the library refuses one above 1 MiB as sudoku-report does. */
  while (getline(&line, &size, in) != -1) {
    int found;
    ++number;
    /* Stops at the second solution: that is all "is it unique?" needs. */
    found = sudoku_solve(line, solution);
    if (found == SUDOKU_ERR_NO_PUZZLE) continue; /* blank or a comment, as sudoku-report skips */
    if (found < 0) {
      fprintf(stderr, "line %ld: %s\n", number, sudoku_last_error());
      status = 1;
    } else {
      line[strcspn(line, "\r\n")] = '\0';
      printf("%s %s %s\n", line, verdicts[found], found > 0 ? solution : "-");
    }
  }
  free(line);
  return status;
}
