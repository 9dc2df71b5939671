// The Python module sudoku_solver: the C library of include/sudoku_solver.h for Python 3. Every
// search runs without the GIL, so that other Python threads go on meanwhile.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sudoku_solver.h"

namespace py = pybind11;

namespace {

// The error of a call as Python sees it: ValueError with sudoku-report's message for a puzzle
// that cannot be read, MemoryError when memory ran out.
[[noreturn]] void Raise(long long code, const std::string& message) {
  if (code == SUDOKU_ERR_NO_MEMORY) throw std::bad_alloc();
  if (code == SUDOKU_ERR_INTERNAL) throw std::runtime_error(message);
  throw py::value_error(message);
}

long long Check(long long result) {
  if (result < 0) Raise(result, sudoku_last_error());
  return result;
}

long long Limit(long long limit) {
  if (limit < 0) throw py::value_error("limit takes a whole number of 0 or more (0: no limit)");
  return limit;
}

unsigned Threads(long long threads) {
  if (threads < 0 || threads > 1024) {
    throw py::value_error("threads takes a whole number from 0 to 1024 (0: every processor)");
  }
  return static_cast<unsigned>(threads);
}

long long Count(const std::string& puzzle, long long limit, long long threads) {
  const long long wanted = Limit(limit);
  const unsigned n = Threads(threads);
  long long result;
  {
    py::gil_scoped_release release;
    result = sudoku_count(puzzle.c_str(), wanted, n);
  }
  return Check(result);
}

py::tuple Solve(const std::string& puzzle) {
  char solution[82];
  int status;
  {
    py::gil_scoped_release release;
    status = sudoku_solve(puzzle.c_str(), solution);
  }
  Check(status);
  if (status == 0) return py::make_tuple(0, py::none());
  return py::make_tuple(status, std::string(solution, 81));
}

// The processors this process may run on.
unsigned Processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<long long> CountMany(const py::iterable& many, long long limit, long long threads) {
  // Each str's own UTF-8 form, which Python keeps with it: no copy per puzzle. The objects are
  // held, so that the forms live until the counts are done.
  std::vector<py::object> held;
  std::vector<const char*> puzzles;
  for (const py::handle puzzle : many) {
    if (!py::isinstance<py::str>(puzzle)) throw py::type_error("puzzles must be str");
    const char* utf8 = PyUnicode_AsUTF8AndSize(puzzle.ptr(), nullptr);
    if (utf8 == nullptr) throw py::error_already_set();
    held.push_back(py::reinterpret_borrow<py::object>(puzzle));
    puzzles.push_back(utf8);
  }
  const long long wanted = Limit(limit);
  unsigned workers = Threads(threads);
  if (workers == 0) workers = Processors();
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, puzzles.size()));
  std::vector<long long> counts(puzzles.size());
  // The first puzzle in the list that cannot be read names the error.
  std::mutex mutex;
  std::size_t failed = puzzles.size();
  long long failure = 0;
  std::string message;
  {
    py::gil_scoped_release release;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t k; (k = next++) < puzzles.size();) {
        counts[k] = sudoku_count(puzzles[k], wanted, 1);
        if (counts[k] >= 0) continue;
        const std::lock_guard lock(mutex);
        if (k < failed) {
          failed = k;
          failure = counts[k];
          message = sudoku_last_error();
        }
      }
    };
    std::vector<std::thread> pool;
    try {
      for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the ones that started, and this one, share the work.
    }
    work();
    for (std::thread& t : pool) t.join();
  }
  if (failed < puzzles.size()) Raise(failure, message);
  return counts;
}

// Gathers the report's bytes; every piece gives Python a chance to take a Ctrl+C.
struct Gathered {
  std::string bytes;
  bool interrupted = false;
};

int Gather(void* context, const char* bytes, std::size_t size) {
  auto* g = static_cast<Gathered*>(context);
  g->bytes.append(bytes, size);
  py::gil_scoped_acquire acquire;
  if (PyErr_CheckSignals() != 0) {
    g->interrupted = true;
    return 1;
  }
  return 0;
}

py::object Report(const std::string& puzzle, bool steps, bool basic, bool enhanced,
                  std::optional<long long> maxPrinted, long long limit, const std::string& encoding,
                  long long threads) {
  sudoku_report_options options;
  sudoku_report_options_init(&options);
  options.steps = steps;
  options.basic = basic;
  options.enhanced = enhanced;
  if (maxPrinted) {
    if (*maxPrinted < 0) {
      throw py::value_error("max_printed takes a whole number of 0 or more, or None");
    }
    options.max_printed = *maxPrinted;
  }
  options.limit = Limit(limit);
  options.threads = Threads(threads);
  if (encoding == "utf-8") {
    options.encoding = SUDOKU_UTF8;
  } else if (encoding == "windows-1253") {
    options.encoding = SUDOKU_WINDOWS_1253;
  } else {
    throw py::value_error("unknown encoding '" + encoding + "' (use utf-8 or windows-1253)");
  }
  Gathered gathered;
  int result;
  {
    py::gil_scoped_release release;
    result = sudoku_report(puzzle.c_str(), &options, &Gather, &gathered);
  }
  if (gathered.interrupted) throw py::error_already_set();
  Check(result);
  if (options.encoding == SUDOKU_UTF8) return py::str(gathered.bytes);
  return py::bytes(gathered.bytes);
}

}  // namespace

PYBIND11_MODULE(sudoku_solver, m) {
  m.doc() = R"(Sudoku solver: counting, solving and the Greek report of a puzzle.

A puzzle is one line as sudoku-report reads it: 81 characters row by row, '1'-'9' for a
given and '0' or '.' for an empty cell, or 81 cell texts separated by commas. A puzzle that
cannot be read raises ValueError with the message sudoku-report gives for it. Every search
runs without the GIL.)";
  m.attr("__version__") = sudoku_version();

  m.def("count", &Count, py::arg("puzzle"), py::arg("limit") = 0, py::arg("threads") = 1,
        R"(The number of solutions of the puzzle, counted from its givens.

limit > 0 stops the count there (2 answers "is it unique?"); 0 counts them all.
threads: how many threads the count may use, 0 for every processor.)");

  m.def("solve", &Solve, py::arg("puzzle"),
        R"(Solves the puzzle: (status, solution).

status is 0 (no solution), 1 (exactly one) or 2 (more than one); solution is the first
solution in the report's order as 81 digits, or None when there is none.)");

  m.def("count_many", &CountMany, py::arg("puzzles"), py::arg("limit") = 0, py::arg("threads") = 0,
        R"(The counts of many puzzles, in their order, searched side by side.

Each count stops at limit when limit > 0. threads: how many puzzles at a time, 0 for every
processor. The first puzzle that cannot be read raises ValueError, and no count is returned.)");

  m.def("report", &Report, py::arg("puzzle"), py::kw_only(), py::arg("steps") = false,
        py::arg("basic") = true, py::arg("enhanced") = true, py::arg("max_printed") = py::none(),
        py::arg("limit") = 0, py::arg("encoding") = "utf-8", py::arg("threads") = 1,
        R"(The report of the puzzle, as sudoku-report writes it with the same options.

steps, basic, enhanced, max_printed and limit are sudoku-report's --steps, --no-basic,
--no-enhanced, --max-printed and --limit (0: none); threads its --jobs for one puzzle.
encoding "utf-8" gives str; "windows-1253", the Greek code page's own bytes, gives bytes.
Ctrl+C ends a long report with KeyboardInterrupt.)");
}
