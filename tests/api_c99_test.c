/* The library from C99: reads lines "puzzle:count[:solution]" (bench/data/known-counts.txt) and
 * checks sudoku_count, its limit and sudoku_solve against each. Exit status 0 when all agree. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sudoku_solver.h>

int main(int argc, char **argv) {
  char line[512], solution[82];
  int failed = 0, checked = 0;
  FILE *in;
  if (argc != 2 || (in = fopen(argv[1], "r")) == NULL) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  while (fgets(line, sizeof line, in) != NULL) {
    char *count_text, *expected_solution;
    long long expected, unique;
    int status;
    /* 81 cells, the colon and at least one more character make 83; testing the length first keeps
       line[81] inside the text read. */
    if (line[0] == '#' || strlen(line) < 83 || line[81] != ':') continue;
    line[81] = '\0';
    count_text = line + 82;
    /* Leaves expected_solution at the character that ends the count, the colon if a solution
       follows, hence the + 1 below. */
    expected = strtoll(count_text, &expected_solution, 10);
    /* What a limit of 2 must give: 0 and 1 stay, 144 becomes 2. */
    unique = expected < 2 ? expected : 2;
    if (sudoku_count(line, 0, 1) != expected || sudoku_count(line, 2, 0) != unique) {
      fprintf(stderr, "%s: count %lld expected\n", line, expected);
      failed = 1;
    }
    status = sudoku_solve(line, solution);
    /* Only a single solution can be compared; stopping at 81 characters leaves out the line's
       newline. */
    if (status != unique ||
        (expected == 1 && strncmp(solution, expected_solution + 1, 81) != 0)) {
      fprintf(stderr, "%s: solve gave %d, %s\n", line, status, solution);
      failed = 1;
    }
    ++checked;
  }
  fclose(in);
  if (sudoku_count("not a puzzle", 0, 1) != SUDOKU_ERR_NOT_PUZZLE) failed = 1;
  printf("%d puzzles checked with libsudoku-solver %s\n", checked, sudoku_version());
  /* A file without one usable line fails too. */
  return failed || checked == 0;
}
