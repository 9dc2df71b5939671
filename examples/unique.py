#!/usr/bin/python3
"""Reads puzzles, one a line, and says of each whether it has no solution, exactly one, or more:
the check a puzzle generator makes. Usage: unique.py [FILE] (standard input without one)."""
import sys

import sudoku_solver

VERDICTS = ("none", "unique", "several")


def main() -> int:
    source = open(sys.argv[1], encoding="utf-8") if len(sys.argv) > 1 else sys.stdin
    lines = [line.rstrip("\r\n") for line in source]
    puzzles = [line for line in lines if line and not line.startswith("#")]
    try:
        # Every processor at once, each search stopped at the second solution.
        counts = sudoku_solver.count_many(puzzles, limit=2)
    except ValueError as error:
        print(error, file=sys.stderr)
        return 1
    for puzzle, count in zip(puzzles, counts):
        solution = sudoku_solver.solve(puzzle)[1] if count else "-"
        print(puzzle, VERDICTS[count], solution)
    return 0


if __name__ == "__main__":
    sys.exit(main())
