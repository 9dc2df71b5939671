/* Reads puzzles, one a line, and says of each whether it has no solution, exactly one, or more:
 * the check a puzzle generator makes. Build: cc unique.c $(pkg-config --cflags --libs
 * sudoku-solver). Usage: unique [FILE] (standard input without one). */
#include <stdio.h>
#include <string.h>

#include <sudoku_solver.h>

int main(int argc, char **argv) {
  static const char *const verdicts[] = {"none", "unique", "several"};
  char line[4096], solution[82];
  int status = 0;
  long number = 0;
  FILE *in = argc > 1 ? fopen(argv[1], "r") : stdin;
  if (in == NULL) {
    perror(argv[1]);
    return 2;
  }
  while (fgets(line, sizeof line, in) != NULL) {
    int found;
    ++number;
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '\0' || line[0] == '#') continue;
    /* Stops at the second solution: that is all "is it unique?" needs. */
    found = sudoku_solve(line, solution);
    if (found < 0) {
      fprintf(stderr, "line %ld: %s\n", number, sudoku_last_error());
      status = 1;
    } else {
      printf("%s %s %s\n", line, verdicts[found], found > 0 ? solution : "-");
    }
  }
  return status;
}
