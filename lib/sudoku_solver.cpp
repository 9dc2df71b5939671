// The C library: the engine of sudoku-report behind a C interface. Nothing of C++ crosses it:
// every entry point catches what the engine may throw and returns an error code instead.
#include "sudoku_solver.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/printable.h"
#include "run/processors.h"
#include "run/puzzle_line.h"
#include "run/report.h"
#include "run/solve_run.h"
#include "run/windows1253.h"
#include "solver/search.h"

static_assert(std::string_view(SUDOKU_SOLVER_VERSION) == SUDOKU_PROJECT_VERSION,
              "the header's version is the project's");
static_assert(SUDOKU_SOLVER_ABI_VERSION == SUDOKU_SOVERSION, "the header's ABI is the file's");

struct sudoku_stop {
  std::mutex mutex;
  bool raised = false;
  // The flags of the reports running under this one, each raised with it.
  std::vector<std::atomic<bool>*> running;
};

namespace sudoku {
namespace {

thread_local std::string tLastError;

int Fail(int code, std::string message = {}) {
  tLastError = message.empty() ? sudoku_strerror(code) : std::move(message);
  return code;
}

// Threads as sudoku-report's --jobs takes them: 0 for every processor, at most 1024.
int Threads(unsigned threads) {
  if (threads == 0) return UsableProcessors();
  return static_cast<int>(std::min(threads, 1024u));
}

// The puzzle's values, or the error code (with its message) for a line that holds none.
int Read(const char* puzzle, std::optional<TCellValues>& values) {
  if (puzzle == nullptr) return Fail(SUDOKU_ERR_ARGUMENT);
  std::string_view line(puzzle);
  if (line.ends_with('\n')) line.remove_suffix(1);
  TLineValues read = ReadLineValues(line);
  if (read.values) {
    values = read.values;
    return 0;
  }
  if (read.skip) return Fail(SUDOKU_ERR_NO_PUZZLE);
  // A cell text's message quotes it: "'<text>' is not a valid ...".
  const int code = read.error.starts_with('\'') ? SUDOKU_ERR_CELL : SUDOKU_ERR_NOT_PUZZLE;
  return Fail(code, PrintableText(read.error));
}

TBoard BoardOf(const TCellValues& values) {
  TBoard board;
  std::copy(values.begin(), values.end(), board.begin());
  return board;
}

// Runs f, turning what it throws into an error code.
template <class F>
auto Guarded(F&& f) noexcept -> decltype(f()) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return Fail(SUDOKU_ERR_NO_MEMORY);
  } catch (...) {
    return Fail(SUDOKU_ERR_INTERNAL);
  }
}

// Keeps the first solution a search passes on.
class TFirst final : public TSolutionSink {
 public:
  void OnSolution(const TBoard& solution, std::int64_t) override { board = solution; }
  TBoard board{};
};

// Report lines encoded as sudoku-report writes them, handed to the caller's callback in pieces.
class TCallbackReport final : public TReport {
 public:
  TCallbackReport(bool utf8, sudoku_write_fn write, void* context, std::atomic<bool>& halt)
      : utf8_(utf8), write_(write), context_(context), halt_(halt) {}

  void Clear() override {}
  void Add(std::string_view line) override {
    if (failed_) return;
    if (utf8_) {
      AppendUtf8(bytes_, line);
    } else {
      bytes_.append(line);
    }
    bytes_ += '\n';
    if (bytes_.size() >= kPiece) Flush();
  }

  // False once the callback has refused a piece.
  bool Flush() {
    if (!failed_ && !bytes_.empty() && write_(context_, bytes_.data(), bytes_.size()) != 0) {
      failed_ = true;
      halt_ = true;  // the search ends: nothing more can be written
    }
    bytes_.clear();
    return !failed_;
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;

  const bool utf8_;
  const sudoku_write_fn write_;
  void* const context_;
  std::atomic<bool>& halt_;
  std::string bytes_;
  bool failed_ = false;
};

// A report's own flag, raised with the caller's stop while the report runs.
class TStopLink {
 public:
  TStopLink(sudoku_stop* stop, std::atomic<bool>& halt) : stop_(stop), halt_(halt) {
    if (stop_ == nullptr) return;
    const std::lock_guard lock(stop_->mutex);
    stop_->running.push_back(&halt_);
    if (stop_->raised) halt_ = true;
  }
  ~TStopLink() {
    if (stop_ == nullptr) return;
    const std::lock_guard lock(stop_->mutex);
    std::erase(stop_->running, &halt_);
  }
  TStopLink(const TStopLink&) = delete;
  TStopLink& operator=(const TStopLink&) = delete;

  bool Raised() const {
    if (stop_ == nullptr) return false;
    const std::lock_guard lock(stop_->mutex);
    return stop_->raised;
  }

 private:
  sudoku_stop* const stop_;
  std::atomic<bool>& halt_;
};

}  // namespace
}  // namespace sudoku

using namespace sudoku;

extern "C" {

const char* sudoku_version(void) {
  return SUDOKU_SOLVER_VERSION;
}

const char* sudoku_strerror(int code) {
  switch (code) {
    case SUDOKU_ERR_NOT_PUZZLE:
      return "not a puzzle";
    case SUDOKU_ERR_CELL:
      return "a cell text is not a value from 0 to 9";
    case SUDOKU_ERR_NO_PUZZLE:
      return "no puzzle: the line is blank or a comment";
    case SUDOKU_ERR_ARGUMENT:
      return "invalid argument";
    case SUDOKU_ERR_NO_MEMORY:
      return "out of memory";
    case SUDOKU_ERR_WRITE:
      return "the write callback ended the report";
    case SUDOKU_ERR_INTERNAL:
      return "internal error";
    case SUDOKU_ERR_STOPPED:
      return "the stop flag ended the count";
    case SUDOKU_ERR_ENCODING:
      return "the report cannot be converted to UTF-8";
    default:
      return code >= 0 ? "success" : "unknown error";
  }
}

const char* sudoku_last_error(void) {
  return tLastError.c_str();
}

long long sudoku_count(const char* puzzle, long long limit, unsigned threads) {
  return sudoku_count_stop(puzzle, limit, threads, nullptr);
}

long long sudoku_count_stop(const char* puzzle, long long limit, unsigned threads,
                            sudoku_stop* stop) {
  return Guarded([&]() -> long long {
    std::optional<TCellValues> values;
    if (const int error = Read(puzzle, values)) return error;
    std::atomic<bool> halt{false};
    const TStopLink link(stop, halt);
    TNullSink none;
    const TSearchResult found = EnhancedSearch(
        BoardOf(*values), none,
        {.maxPrinted = 0,
         .stop = &halt,
         .threads = Threads(threads),
         .maxSolutions = limit > 0 ? static_cast<std::int64_t>(limit) : kNoSolutionLimit});
    if (found.Stopped) return Fail(SUDOKU_ERR_STOPPED);
    return found.SolutionCount;
  });
}

int sudoku_solve(const char* puzzle, char solution[82]) {
  return Guarded([&]() -> int {
    if (solution == nullptr) return Fail(SUDOKU_ERR_ARGUMENT);
    solution[0] = '\0';
    std::optional<TCellValues> values;
    if (const int error = Read(puzzle, values)) return error;
    TFirst first;
    const TSearchResult found =
        EnhancedSearch(BoardOf(*values), first, {.maxPrinted = 1, .maxSolutions = 2});
    if (found.SolutionCount > 0) {
      for (std::size_t k = 0; k < 81; ++k) solution[k] = static_cast<char>('0' + first.board[k]);
      solution[81] = '\0';
    }
    return static_cast<int>(found.SolutionCount);
  });
}

sudoku_stop* sudoku_stop_new(void) {
  return new (std::nothrow) sudoku_stop;
}

void sudoku_stop_raise(sudoku_stop* stop) {
  if (stop == nullptr) return;
  const std::lock_guard lock(stop->mutex);
  stop->raised = true;
  for (std::atomic<bool>* halt : stop->running) *halt = true;
}

void sudoku_stop_lower(sudoku_stop* stop) {
  if (stop == nullptr) return;
  const std::lock_guard lock(stop->mutex);
  stop->raised = false;
}

void sudoku_stop_free(sudoku_stop* stop) {
  delete stop;
}

void sudoku_report_options_init(struct sudoku_report_options* options) {
  if (options == nullptr) return;
  *options = {};
  options->size = sizeof *options;
  options->basic = 1;
  options->enhanced = 1;
  options->max_printed = -1;
  options->encoding = SUDOKU_UTF8;
  options->threads = 1;
}

int sudoku_report(const char* puzzle, const struct sudoku_report_options* options,
                  sudoku_write_fn write, void* context) {
  return Guarded([&]() -> int {
    sudoku_report_options o;
    sudoku_report_options_init(&o);
    if (options != nullptr) {
      // A caller built against an older, shorter structure keeps the defaults of the rest.
      if (options->size < offsetof(sudoku_report_options, steps)) {
        return Fail(SUDOKU_ERR_ARGUMENT);
      }
      std::memcpy(&o, options, std::min(options->size, sizeof o));
      o.size = sizeof o;
    }
    if (write == nullptr || (o.encoding != SUDOKU_UTF8 && o.encoding != SUDOKU_WINDOWS_1253)) {
      return Fail(SUDOKU_ERR_ARGUMENT);
    }
    std::optional<TCellValues> values;
    if (const int error = Read(puzzle, values)) return error;
    // Without the conversion every Greek letter would come out as U+FFFD.
    if (o.encoding == SUDOKU_UTF8) {
      if (std::string refusal = Utf8ReportRefusal(); !refusal.empty()) {
        return Fail(SUDOKU_ERR_ENCODING, std::move(refusal));
      }
    }
    std::atomic<bool> halt{false};
    const TStopLink link(o.stop, halt);
    TCallbackReport report(o.encoding == SUDOKU_UTF8, write, context, halt);
    const TRunOptions run{
        .showBasicSteps = o.steps != 0, .runEnhanced = o.enhanced != 0, .runBasic = o.basic != 0};
    const TRunSummary summary = SolveRun(
        *values, run, report,
        {.maxPrinted = o.max_printed >= 0 ? static_cast<std::int64_t>(o.max_printed) : kNoPrintCap,
         .stop = &halt,
         .threads = Threads(o.threads),
         .maxSolutions = o.limit > 0 ? static_cast<std::int64_t>(o.limit) : kNoSolutionLimit});
    if (!report.Flush()) return Fail(SUDOKU_ERR_WRITE);
    return summary.Stopped ? 1 : 0;
  });
}

}  // extern "C"
