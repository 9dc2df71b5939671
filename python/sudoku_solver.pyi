"""Sudoku solver: counting, solving and the Greek report of a puzzle."""
from typing import Iterable, Literal, overload

__version__: str

def count(puzzle: str, limit: int = 0, threads: int = 1) -> int:
    """The number of solutions of the puzzle, at most limit when limit > 0."""

def solve(puzzle: str) -> tuple[int, str | None]:
    """(0, None), (1, solution) or (2, first solution): none, exactly one, more than one."""

def count_many(puzzles: Iterable[str], limit: int = 0, threads: int = 0) -> list[int]:
    """The counts of many puzzles, in their order, on every processor by default."""

@overload
def report(
    puzzle: str,
    *,
    steps: bool = False,
    basic: bool = True,
    enhanced: bool = True,
    max_printed: int | None = None,
    limit: int = 0,
    encoding: Literal["utf-8"] = "utf-8",
    threads: int = 1,
) -> str:
    """The report of the puzzle, as sudoku-report writes it with the same options.

    steps, basic, enhanced, max_printed and limit are sudoku-report's --steps, --no-basic,
    --no-enhanced, --max-printed and --limit (0: none); threads its --jobs for one puzzle.
    encoding "utf-8" gives str; "windows-1253", the Greek code page's own bytes, gives bytes.
    The whole report is held in memory: a puzzle with many solutions needs max_printed or
    limit. Ctrl+C ends a long report with KeyboardInterrupt. "utf-8" raises LookupError on a
    system whose iconv cannot convert from Windows-1253.
    """
@overload
def report(
    puzzle: str,
    *,
    steps: bool = False,
    basic: bool = True,
    enhanced: bool = True,
    max_printed: int | None = None,
    limit: int = 0,
    encoding: Literal["windows-1253"],
    threads: int = 1,
) -> bytes: ...
@overload
def report(
    puzzle: str,
    *,
    steps: bool = False,
    basic: bool = True,
    enhanced: bool = True,
    max_printed: int | None = None,
    limit: int = 0,
    encoding: str = "utf-8",
    threads: int = 1,
) -> str | bytes: ...
