// Runs a program of the build with given arguments and input, as a shell would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace sudoku::test {

struct TProgramResult {
  int exitStatus = -1;  // the exit code, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

TProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                          const std::string& input = {});

// A file in a fresh temporary folder, removed with the folder at exit.
std::string TempFile(const std::string& name, const std::string& content);

struct TChildOptions {
  std::string stdinPath;        // empty: a pipe that the test writes
  std::string stdoutPath;       // empty: a pipe that the test reads
  bool closeStdout = false;     // started with standard output closed, as `>&-` does
  bool stdoutUnread = false;    // a pipe whose reader is gone before the program starts
  bool stdoutTerminal = false;  // a pseudo-terminal that the test reads, in raw mode
  bool ignoreSigpipe = false;
  bool ignoreSigint = false;  // as a shell starts a background job
};

// How a child ended: an exit code, or the signal that killed it.
struct TChildExit {
  int code = -1;
  int signal = 0;
  bool hung = false;  // still running at the deadline, then killed
};

// The sanitizers this build runs under. GCC names them with macros, clang with __has_feature.
#if defined(__has_feature)
#define SUDOKU_HAS_FEATURE(x) __has_feature(x)
#else
#define SUDOKU_HAS_FEATURE(x) 0
#endif
#if defined(__SANITIZE_THREAD__) || SUDOKU_HAS_FEATURE(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#if defined(__SANITIZE_ADDRESS__) || SUDOKU_HAS_FEATURE(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#undef SUDOKU_HAS_FEATURE

// Threads a child of this build runs besides its own: ThreadSanitizer starts one with the first
// thread a program starts.
inline constexpr long kRuntimeThreads = kThreadSanitizer ? 1 : 0;

// The threads of this process. ThreadSanitizer starts a thread of its own with the first one a
// program starts: the first call starts and joins one, so that a count taken before a test's
// threads equals the count after them.
int ThreadsOfThisProcess();
// The same, once they are down to `expected` or after a second: the kernel still lists a joined
// thread for a moment after its join has returned.
int ThreadsOnceDownTo(int expected);

// A program running while the test feeds its input, reads or abandons its output and signals it.
// Standard error goes to a file. The destructor kills a child that is still running.
class TChild {
 public:
  TChild(const std::string& path, const std::vector<std::string>& args,
         const TChildOptions& options = {});
  ~TChild();
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;

  void Write(std::string_view bytes);
  void CloseInput();
  // Reads standard output until it holds marker (true) or it ends or the time is up (false).
  bool ReadUntil(std::string_view marker, std::chrono::milliseconds timeout);
  // Reads standard output up to its end, or until the time is up.
  void ReadToEnd(std::chrono::milliseconds timeout);
  // The reader goes away: the child's next write meets a broken pipe.
  void CloseOutput();
  const std::string& Out() const { return out_; }
  std::string Err() const;

  void Signal(int signal);
  // True once a signal sent is no longer pending: the child has been woken and has taken it.
  bool WaitUntilTaken(int signal, std::chrono::milliseconds timeout);
  // True once every thread of the child sleeps (in a blocked read or write, or waiting for
  // another thread), by /proc.
  bool WaitUntilBlocked(std::chrono::milliseconds timeout);
  // True once every thread sleeps and the output pipe, which nobody reads, is at least half
  // full: a child stuck on its output. Every thread may also sleep for a moment before the
  // first write, while the workers start.
  bool WaitUntilOutputBlocked(std::chrono::milliseconds timeout);
  // The number a field of /proc/PID/status starts with ("VmHWM:" in kB); -1 if none.
  long Status(std::string_view field) const;
  // True once the child has used that much processor time, by /proc; while its input is a pipe
  // still open, counted from when it has read what was written there.
  bool WaitUntilBusy(std::chrono::milliseconds cpu, std::chrono::milliseconds timeout);
  // True once that many threads besides the main one have each used that much processor time:
  // the thread count alone cannot tell workers about to start a search from those searching.
  bool WaitUntilThreadsBusy(int threads, std::chrono::milliseconds cpu,
                            std::chrono::milliseconds timeout);
  TChildExit Wait(std::chrono::milliseconds timeout);
  // Ctrl+C: SIGINT, then, once the child has taken it (nothing is read before, or a waiting write
  // would simply go on), its output up to the end and how it ended; code -1 when the signal was
  // never taken.
  TChildExit Interrupt(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int inFd_ = -1;
  int outFd_ = -1;
  std::string errPath_;
  std::string out_;
};

}  // namespace sudoku::test
