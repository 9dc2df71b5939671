#!/usr/bin/python3
"""Reads puzzles, one a line, and says of each whether it has no solution, exactly one, or more:
the check a puzzle generator makes. Usage: unique.py [FILE] (standard input without one)."""
import sys

import sudoku_solver

VERDICTS = ("none", "unique", "several")


def count(puzzle: str) -> int | ValueError:
    try:
        return sudoku_solver.count(puzzle, limit=2)
    except ValueError as error:
        return error


def main() -> int:
    source = open(sys.argv[1], encoding="utf-8") if len(sys.argv) > 1 else sys.stdin
    # Blank lines and comments are skipped, as sudoku-report skips them.
    numbered = [(number, line.rstrip("\r\n")) for number, line in enumerate(source, 1)
                if line.strip(" \t\r\n") and not line.startswith("#")]
    puzzles = [puzzle for _, puzzle in numbered]
    try:
        # Every processor at once, each search stopped at the second solution.
        counts: list[int | ValueError] = list(sudoku_solver.count_many(puzzles, limit=2))
    except ValueError:
        # A line that is no puzzle fails the whole list: one by one, to go on past it.
        counts = [count(puzzle) for puzzle in puzzles]
    status = 0
    for (number, puzzle), found in zip(numbered, counts):
        if isinstance(found, ValueError):
            print(f"line {number}: {found}", file=sys.stderr)
            status = 1
        else:
            solution = sudoku_solver.solve(puzzle)[1] if found else "-"
            print(puzzle, VERDICTS[found], solution)
    return status


if __name__ == "__main__":
    sys.exit(main())
