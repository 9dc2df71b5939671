"""The Python module against the known counts and against sudoku-report's own output."""
import os
import subprocess
import sys
import threading
import time

import pytest

import sudoku_solver

REPORT = os.environ["SUDOKU_REPORT"]
DATA = os.environ["SUDOKU_BENCH_DATA"]

TWO_SOLUTIONS = "53467891267219534819834256785976.42.42685.79.713924856961537284287419635345286179"
NO_SOLUTION = "...1234....................5........6........7........8........9................."
HUNDREDS = "...........................859761423426853791713924856961537284287419635345286179"


def known_counts():
    with open(os.path.join(DATA, "known-counts.txt"), encoding="ascii") as lines:
        for line in lines:
            if line.startswith("#") or len(line) < 83:
                continue
            puzzle, count, *solution = line.strip().split(":")
            yield puzzle, int(count), solution[0] if solution else None


def sudoku_report(puzzle, *args):
    return subprocess.run([REPORT, *args], input=(puzzle + "\n").encode(),
                          capture_output=True, check=False)


KNOWN = list(known_counts())


def test_the_known_counts():
    assert len(KNOWN) == 43
    for puzzle, count, solution in KNOWN:
        assert sudoku_solver.count(puzzle) == count, puzzle
        assert sudoku_solver.count(puzzle, limit=2, threads=0) == min(count, 2), puzzle
        status, first = sudoku_solver.solve(puzzle)
        assert status == min(count, 2), puzzle
        assert (first is None) == (count == 0)
        if count == 1:
            assert first == solution
    assert sudoku_solver.count_many([p for p, _, _ in KNOWN]) == [c for _, c, _ in KNOWN]
    assert sudoku_solver.count_many((p for p, _, _ in KNOWN), limit=2, threads=3) == [
        min(c, 2) for _, c, _ in KNOWN]
    assert sudoku_solver.count_many([]) == []


@pytest.mark.parametrize("puzzle,total", [(TWO_SOLUTIONS, 2), (HUNDREDS, 144), (NO_SOLUTION, 0)])
@pytest.mark.parametrize("limit", [1, 2, 143, 144, 145, 0])
def test_limits(puzzle, total, limit):
    expected = min(limit, total) if limit else total
    assert sudoku_solver.count(puzzle, limit) == expected
    assert sudoku_solver.count(puzzle, limit=limit, threads=2) == expected
    assert sudoku_solver.count_many([puzzle] * 5, limit=limit) == [expected] * 5


BAD_LINES = ["123", "0" * 80 + "y", "7 " + "," * 80, "12" + "," * 80, "0" * 80 + "\x01",
             "0" * 80 + "é",
             # A NUL is a character of the line like any other, not its end.
             "0" * 81 + "\0garbage", "0" * 80 + "\0", "0," * 80 + "0\0x", "\0" + "1" * 80 + "\\x01"]


@pytest.mark.parametrize("line", BAD_LINES)
def test_errors_carry_sudoku_reports_message(line):
    said = sudoku_report(line)
    assert said.returncode == 1
    message = said.stderr.decode().removeprefix("sudoku-report: -:1: ").removesuffix("\n")
    for call in (lambda: sudoku_solver.count(line), lambda: sudoku_solver.count(line, 1),
                 lambda: sudoku_solver.solve(line),
                 lambda: sudoku_solver.report(line),
                 lambda: sudoku_solver.count_many([TWO_SOLUTIONS, line, "1"])):
        with pytest.raises(ValueError) as error:
            call()
        assert str(error.value) == message


def test_arguments_out_of_range():
    for call in (lambda: sudoku_solver.count(TWO_SOLUTIONS, limit=-1),
                 lambda: sudoku_solver.count(TWO_SOLUTIONS, threads=-1),
                 lambda: sudoku_solver.report(TWO_SOLUTIONS, max_printed=-1),
                 lambda: sudoku_solver.report(TWO_SOLUTIONS, encoding="latin-1"),
                 lambda: sudoku_solver.count(""), lambda: sudoku_solver.count("# comment")):
        with pytest.raises(ValueError):
            call()
    with pytest.raises(TypeError):
        sudoku_solver.count_many([TWO_SOLUTIONS, 7])
    with pytest.raises(TypeError):
        sudoku_solver.report(TWO_SOLUTIONS, True)  # the options are keywords only


@pytest.mark.parametrize("encoding", ["utf-8", "windows-1253"])
@pytest.mark.parametrize("puzzle,options,args", [
    (TWO_SOLUTIONS, {}, []),
    (HUNDREDS, {"steps": True}, ["--steps"]),
    (NO_SOLUTION, {"basic": False}, ["--no-basic"]),
    (HUNDREDS, {"enhanced": False}, ["--no-enhanced"]),
    (HUNDREDS, {"max_printed": 3, "threads": 2}, ["--max-printed", "3", "--jobs", "2"]),
    (HUNDREDS, {"limit": 100, "max_printed": 7}, ["--limit", "100", "--max-printed", "7"]),
])
def test_reports_are_sudoku_reports_bytes(puzzle, options, args, encoding):
    text = sudoku_solver.report(puzzle, encoding=encoding, **options)
    expected = sudoku_report(puzzle, *args, "--encoding", encoding).stdout
    if encoding == "utf-8":
        assert isinstance(text, str)
        assert text.encode() == expected
    else:
        assert isinstance(text, bytes)
        assert text == expected


def test_searches_let_other_threads_run():
    """A count without the GIL: a Python thread keeps running while it lasts."""
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(1)
            time.sleep(0.001)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        # The 4 860 310 solutions of many-solutions.txt's largest board, some 0.5 s of counting.
        with open(os.path.join(DATA, "many-solutions.txt"), encoding="ascii") as lines:
            big = max((line.split(":") for line in lines if not line.startswith("#")),
                      key=lambda fields: int(fields[1]))
        started = len(ticks)
        assert sudoku_solver.count(big[0]) == int(big[1])
        assert len(ticks) - started > 10
    finally:
        done.set()
        ticker.join()


@pytest.mark.parametrize("call", [
    'report("." * 81, max_printed=0)',
    'report("." * 81, max_printed=0, threads=3)',
    'report("." * 81)',
    'count("." * 81)',
    'count("." * 81, threads=3)',
    'count_many(["." * 81] * 4, threads=2)',
])
def test_ctrl_c_ends_a_long_call(call):
    """SIGINT while an endless call runs raises KeyboardInterrupt, and the module goes on."""
    script = f"""
import os, signal, threading, sudoku_solver
threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT)).start()
try:
    sudoku_solver.{call}
except KeyboardInterrupt:
    print("interrupted", sudoku_solver.count({TWO_SOLUTIONS!r}))
"""
    # A call that ignores the signal runs on: the watchdog ends it, and the test fails.
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          timeout=60, check=False)
    assert (done.returncode, done.stdout) == (0, "interrupted 2\n"), done.stderr


def test_a_long_call_of_the_main_thread():
    """A call of the main thread starts in place and, once it runs long, starts again on a
    thread of its own, where Ctrl+C reaches it: it gives what a short one gives."""
    with open(os.path.join(DATA, "many-solutions.txt"), encoding="ascii") as lines:
        big = max((line.split(":") for line in lines if not line.startswith("#")),
                  key=lambda fields: int(fields[1]))
    assert sudoku_solver.count(big[0]) == int(big[1])
    assert sudoku_solver.count(big[0], limit=10**9) == int(big[1])
    for options, args in [({"max_printed": 2}, ["--max-printed", "2"]),
                          ({"max_printed": 2, "steps": True}, ["--max-printed", "2", "--steps"])]:
        assert sudoku_solver.report(big[0], **options).encode() == \
            sudoku_report(big[0], *args).stdout


def test_calls_off_the_main_thread():
    """Off the main thread, which sees no signal, the calls run there and give the same."""
    calls = {
        "count": lambda: sudoku_solver.count(HUNDREDS),
        "count_many": lambda: sudoku_solver.count_many([HUNDREDS, TWO_SOLUTIONS]),
        "report": lambda: sudoku_solver.report(HUNDREDS, max_printed=2),
        "error": lambda: pytest.raises(ValueError, sudoku_solver.count, "123").value.args,
    }
    results = {}
    worker = threading.Thread(target=lambda: results.update((k, f()) for k, f in calls.items()))
    worker.start()
    worker.join()
    assert results == {k: f() for k, f in calls.items()}


def test_docstrings_and_version():
    assert sudoku_solver.__version__.count(".") == 2
    for name in ("count", "solve", "count_many", "report"):
        assert getattr(sudoku_solver, name).__doc__
