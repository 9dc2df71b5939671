#!/usr/bin/python3
"""count_many's time per puzzle: bench/count_many.py FILE LIMIT [THREADS]. Prints the mean µs per
puzzle of one pass over the file's lines (the median of 5 passes after a warm-up), as
sudoku-search-bench --api-mean-of does through the C library, for bench/run to compare."""
import statistics
import sys
import time

import sudoku_solver


def main() -> None:
    path, limit = sys.argv[1], int(sys.argv[2])
    threads = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    with open(path, encoding="ascii") as lines:
        puzzles = [line.rstrip("\n") for line in lines]
    passes = []
    for k in range(6):
        start = time.perf_counter()
        sudoku_solver.count_many(puzzles, limit=limit, threads=threads)
        if k:
            passes.append(time.perf_counter() - start)
    print(f"{statistics.median(passes) / len(puzzles) * 1e6:.2f}")


if __name__ == "__main__":
    main()
