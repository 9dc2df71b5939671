// The Python module sudoku_solver: the C library of include/sudoku_solver.h for Python 3. Every
// search runs without the GIL, so that other Python threads go on meanwhile.
#include <pthread.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sudoku_solver.h"

namespace py = pybind11;

namespace {

// The error of a call as Python sees it: ValueError with sudoku-report's message for a puzzle
// that cannot be read, MemoryError when memory ran out, LookupError (as for an encoding Python
// does not know) when the system cannot convert the report to UTF-8.
[[noreturn]] void Raise(long long code, const std::string& message) {
  if (code == SUDOKU_ERR_NO_MEMORY) throw std::bad_alloc();
  if (code == SUDOKU_ERR_INTERNAL) throw std::runtime_error(message);
  if (code == SUDOKU_ERR_ENCODING) {
    PyErr_SetString(PyExc_LookupError, message.c_str());
    throw py::error_already_set();
  }
  throw py::value_error(message);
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

// A puzzle as the library takes it, a C string. A NUL in the text would end it there, so it is
// handed over as another control byte that the reader takes alike, one the text does not hold
// either as a byte or as its \xNN in a message; the message then shows \x00 again.
class TPuzzle {
 public:
  explicit TPuzzle(std::string text) : text_(std::move(text)) {
    if (text_.find('\0') == std::string::npos) return;
    for (const char ch : std::string_view("\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f")) {
      if (text_.find(ch) == std::string::npos && text_.find(Shown(ch)) == std::string::npos) {
        standIn_ = ch;
        break;
      }
    }
    // Twelve bytes and their texts all in it: not a puzzle in any case.
    if (standIn_ == '\0') throw py::value_error("not a puzzle: it holds a NUL");
    std::replace(text_.begin(), text_.end(), '\0', standIn_);
  }

  const char* c_str() const { return text_.c_str(); }

  // The library's message about the text, in the text's own terms.
  std::string Message(std::string message) const {
    if (standIn_ == '\0') return message;
    const std::string shown = Shown(standIn_);
    for (std::size_t at; (at = message.find(shown)) != std::string::npos;) {
      message.replace(at, shown.size(), "\\x00");
    }
    return message;
  }

  // The library's result, or the error it names; message is sudoku_last_error() of the thread
  // that made the call.
  long long Check(long long result, const std::string& message) const {
    if (result < 0) Raise(result, Message(message));
    return result;
  }

 private:
  static std::string Shown(char ch) {
    static constexpr char kHex[] = "0123456789abcdef";
    return {'\\', 'x', '0', kHex[ch & 0xF]};
  }

  std::string text_;
  char standIn_ = '\0';
};

// A stop flag of the library's, freed with this.
struct TStop {
  TStop() : flag(sudoku_stop_new()) {
    if (flag == nullptr) throw std::bad_alloc();
  }
  ~TStop() { sudoku_stop_free(flag); }
  TStop(const TStop&) = delete;
  TStop& operator=(const TStop&) = delete;
  sudoku_stop* const flag;
};

// Python's main thread, found when the module is imported.
unsigned long gMainThread = 0;

// Runs call, which may last for ever, without the GIL; stop ends it early. Python sees signals
// on its main thread only, so there the call runs on a thread of its own while this one looks
// for Ctrl+C every 50 ms: then it raises stop, waits for the call to end and lets
// KeyboardInterrupt out. Elsewhere the call runs here.
template <class F>
void Interruptible(sudoku_stop* stop, F&& call) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::thread runner;
  if (PyThread_get_thread_ident() == gMainThread) {
    try {
      runner = std::thread([&] {
        call();
        const std::lock_guard lock(mutex);
        done = true;
        ended.notify_one();
      });
    } catch (const std::system_error&) {
      // No thread to be had: the call runs here, as on any other thread.
    }
  }
  if (!runner.joinable()) {
    py::gil_scoped_release release;
    call();
    return;
  }
  bool interrupted = false;
  while (true) {
    {
      py::gil_scoped_release release;
      std::unique_lock lock(mutex);
      if (ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) break;
    }
    if (!interrupted && PyErr_CheckSignals() != 0) {
      interrupted = true;
      sudoku_stop_raise(stop);
    }
  }
  {
    py::gil_scoped_release release;
    runner.join();
  }
  if (interrupted) throw py::error_already_set();
}

// Most counts and reports take microseconds, far less than a thread takes to start. On the main
// thread such a call runs in place under gWatched, and a watcher thread raises that flag once the
// call has run for a whole look (50 to 100 ms); the call then starts again under Interruptible,
// where Ctrl+C reaches it. The watcher starts with the first call, and ends after two idle
// seconds. Only the main thread runs calls in place, one at a time, so one flag, never freed,
// serves them all, and the watcher may raise it at any time: a late raise stops the next call
// early, which then runs under Interruptible too.
sudoku_stop* gWatched = nullptr;
std::atomic<std::uint64_t> gWatchedCalls{0};  // calls begun in place
std::atomic<bool> gInPlace{false};            // one is under way
std::atomic<bool> gWatching{false};           // the watcher runs
constexpr auto kLook = std::chrono::milliseconds(50);
constexpr int kIdleLooks = 40;

void Watch() {
  std::uint64_t seen = 0;
  for (int idle = 0;;) {
    std::this_thread::sleep_for(kLook);
    if (!gInPlace) {
      if (++idle < kIdleLooks) continue;
      // A call that began meanwhile saw the watcher running, and started none.
      gWatching = false;
      if (!gInPlace || gWatching.exchange(true)) return;
    }
    idle = 0;
    const std::uint64_t calls = gWatchedCalls;
    if (gInPlace && calls == seen) sudoku_stop_raise(gWatched);  // under way since the last look
    seen = calls;
  }
}

// call(stop) is true when it ended by itself, false when stop ended it.
template <class F>
void Watched(F&& call) {
  if (PyThread_get_thread_ident() == gMainThread && gWatched != nullptr) {
    sudoku_stop_lower(gWatched);
    ++gWatchedCalls;
    gInPlace = true;
    if (!gWatching.exchange(true)) {
      try {
        std::thread(Watch).detach();
      } catch (const std::system_error&) {
        gWatching = false;  // unwatched, the call goes to Interruptible at once
      }
    }
    bool ended = false;
    if (gWatching) {
      py::gil_scoped_release release;
      ended = call(gWatched);
    }
    gInPlace = false;
    if (ended) return;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  }
  const TStop stop;
  Interruptible(stop.flag, [&] { call(stop.flag); });
}

long long Count(const std::string& text, long long limit, long long threads) {
  const long long wanted = Limit(limit);
  const unsigned n = Threads(threads);
  const TPuzzle puzzle(text);
  long long result = 0;
  std::string message;
  Watched([&](sudoku_stop* flag) {
    result = sudoku_count_stop(puzzle.c_str(), wanted, n, flag);
    if (result < 0) message = sudoku_last_error();
    return result != SUDOKU_ERR_STOPPED;
  });
  return puzzle.Check(result, message);
}

// Solving stops at the second solution, which takes milliseconds: no stop needed.
py::tuple Solve(const std::string& text) {
  const TPuzzle puzzle(text);
  char solution[82];
  int status;
  {
    py::gil_scoped_release release;
    status = sudoku_solve(puzzle.c_str(), solution);
  }
  puzzle.Check(status, sudoku_last_error());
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
  // Each str's own UTF-8 form, which Python keeps with it: no copy per puzzle but for one that
  // holds a NUL. The objects are held, so that the forms live until the counts are done.
  std::vector<py::object> held;
  std::deque<TPuzzle> withNul;
  std::vector<const char*> puzzles;
  std::vector<const TPuzzle*> owners;  // the copy of a puzzle with a NUL, or null
  for (const py::handle puzzle : many) {
    if (!py::isinstance<py::str>(puzzle)) throw py::type_error("puzzles must be str");
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(puzzle.ptr(), &size);
    if (utf8 == nullptr) throw py::error_already_set();
    const TPuzzle* owner = nullptr;
    if (std::strlen(utf8) != static_cast<std::size_t>(size)) {
      owner = &withNul.emplace_back(std::string(utf8, static_cast<std::size_t>(size)));
      utf8 = owner->c_str();
    } else {
      held.push_back(py::reinterpret_borrow<py::object>(puzzle));
    }
    puzzles.push_back(utf8);
    owners.push_back(owner);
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
  const TStop stop;
  Interruptible(stop.flag, [&] {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    const auto work = [&] {
      for (std::size_t k; !stopped && (k = next++) < puzzles.size();) {
        counts[k] = sudoku_count_stop(puzzles[k], wanted, 1, stop.flag);
        if (counts[k] == SUDOKU_ERR_STOPPED) stopped = true;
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
  });
  if (failed < puzzles.size()) {
    Raise(failure, owners[failed] != nullptr ? owners[failed]->Message(message) : message);
  }
  return counts;
}

// Gathers the report's bytes: the whole report is held in memory.
int Gather(void* context, const char* bytes, std::size_t size) {
  static_cast<std::string*>(context)->append(bytes, size);
  return 0;
}

py::object Report(const std::string& text, bool steps, bool basic, bool enhanced,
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
  const TPuzzle puzzle(text);
  std::string bytes;
  int result = 0;
  std::string message;
  Watched([&](sudoku_stop* flag) {
    options.stop = flag;
    bytes.clear();
    result = sudoku_report(puzzle.c_str(), &options, &Gather, &bytes);
    if (result < 0) message = sudoku_last_error();
    return result != 1;
  });
  puzzle.Check(result, message);
  if (options.encoding == SUDOKU_UTF8) return py::str(bytes);
  return py::bytes(bytes);
}

}  // namespace

PYBIND11_MODULE(sudoku_solver, m) {
  m.doc() = R"(Sudoku solver: counting, solving and the Greek report of a puzzle.

A puzzle is one line as sudoku-report reads it: 81 characters row by row, '1'-'9' for a
given and '0', '.', '*', '_' or 'x' for an empty cell, or 81 cell texts separated by commas.
A puzzle that cannot be read raises ValueError with the message sudoku-report gives for it.
Every search runs without the GIL, and Ctrl+C ends a long count or report with
KeyboardInterrupt.)";
  m.attr("__version__") = sudoku_version();
  gMainThread =
      py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
  gWatched = sudoku_stop_new();  // null: every call of the main thread goes to Interruptible
  // A child of fork has no watcher, whatever the parent had.
  pthread_atfork(nullptr, nullptr, [] {
    gWatching = false;
    gInPlace = false;
  });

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
processor. The first puzzle that cannot be read raises ValueError, and no count is returned: leave out
the lines sudoku-report would refuse, or count those puzzles one by one with count().)");

  m.def("report", &Report, py::arg("puzzle"), py::kw_only(), py::arg("steps") = false,
        py::arg("basic") = true, py::arg("enhanced") = true, py::arg("max_printed") = py::none(),
        py::arg("limit") = 0, py::arg("encoding") = "utf-8", py::arg("threads") = 1,
        R"(The report of the puzzle, as sudoku-report writes it with the same options.

steps, basic, enhanced, max_printed and limit are sudoku-report's --steps, --no-basic,
--no-enhanced, --max-printed and --limit (0: none); threads its --jobs for one puzzle.
encoding "utf-8" gives str; "windows-1253", the Greek code page's own bytes, gives bytes.
The whole report is held in memory, twice over while it is returned; a puzzle with many
solutions needs max_printed or limit (the empty grid's report would fill any memory).
Ctrl+C ends a long report with KeyboardInterrupt. "utf-8" raises LookupError on a system
whose iconv cannot convert from Windows-1253.)");
}
