/*
 * Starts programs by fork and execv and watches them from outside. RunProgram does it in one go,
 * with files for the three standard streams, while TChild keeps pipes or a terminal open so that a
 * test can act in between. The waits of TChild poll /proc and the pipes against a deadline,
 * because the child does not report its own state. Wait collects the child and forgets its pid,
 * after which the destructor has nothing left to kill. The files written here share one temporary
 * folder, which lasts until the test program exits.
 */
#include "tests/support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace sudoku::test {
namespace {

// Removed when the test program ends. An atexit handler registered while the path was being made
// ran after the path's own destructor, and left every folder behind.
class TTempFolder {
 public:
  TTempFolder() {
    // mkdtemp overwrites the six X in place, so it needs a writable string, which then holds the
    // real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "sudoku-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Forked children leave by _exit, so only the test program itself gets here.
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& TempFolder() {
  // Made at the first use and destroyed at normal exit, which is when the folder goes.
  static const TTempFolder folder;
  return folder.Path();
}

// A file that cannot be opened reads as an empty string. The /proc readers below count on this
// when a process or thread has just ended.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

std::string TempFile(const std::string& name, const std::string& content) {
  const auto path = TempFolder() / name;
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

TProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                          const std::string& input) {
  // The counter keeps the files of successive runs apart, and the pid those of different
  // processes.
  static int serial = 0;
  const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++serial);
  const std::string in = TempFile("in-" + tag, input);
  const auto out = TempFolder() / ("out-" + tag);
  const auto err = TempFolder() / ("err-" + tag);

  // The pointers lead into path and args, which outlive the call to execv. The list is built
  // before the fork, so that the child has nothing to allocate.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 125 means that a stream could not be opened, 126 that the program could not be
    // started.
    if (inFd < 0 || outFd < 0 || errFd < 0) _exit(125);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    execv(path.c_str(), argv.data());
    _exit(126);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  TProgramResult result;
  // The shell's convention: a program killed by SIGKILL, signal 9, gives 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

}  // namespace sudoku::test

namespace sudoku::test {
namespace {

// The -1 left behind makes a second call harmless, and is how the methods of TChild know that a
// stream is closed.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

TChild::TChild(const std::string& path, const std::vector<std::string>& args,
               const TChildOptions& options) {
  // Writing to a child that has gone must fail with EPIPE here, not end the test.
  signal(SIGPIPE, SIG_IGN);
  static int serial = 0;
  errPath_ = TempFile("child-err-" + std::to_string(getpid()) + "-" + std::to_string(++serial), "");

  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  // Close-on-exec keeps the original pipe ends out of the program. Had it inherited the writing
  // end of its own input, it would never see the end of that input. The copies that dup2 makes do
  // not carry the flag.
  if (options.stdinPath.empty() && pipe2(inPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (options.stdoutTerminal) {
    // Raw, so that the lines arrive as written, without a carriage return added.
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&outPipe[0], &outPipe[1], nullptr, &raw, nullptr) != 0) {
      throw std::runtime_error("openpty");
    }
    // openpty takes no flags, so close-on-exec is set on both ends afterwards.
    fcntl(outPipe[0], F_SETFD, FD_CLOEXEC);
    fcntl(outPipe[1], F_SETFD, FD_CLOEXEC);
  } else if (options.stdoutPath.empty() && !options.closeStdout && pipe2(outPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  // Gone before the fork, so that the program's first write fails; closed after the start, the
  // pipe would take a first write that came sooner.
  if (options.stdoutUnread) CloseFd(outPipe[0]);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int inFd =
        options.stdinPath.empty() ? inPipe[0] : open(options.stdinPath.c_str(), O_RDONLY);
    int outFd = -1;
    if (!options.closeStdout) {
      // There is no O_CREAT here: a file named in stdoutPath must exist already, or the child
      // leaves with 125.
      outFd = options.stdoutPath.empty() ? outPipe[1]
                                         : open(options.stdoutPath.c_str(), O_WRONLY | O_TRUNC);
    }
    const int errFd = open(errPath_.c_str(), O_WRONLY | O_TRUNC);
    if (inFd < 0 || (outFd < 0 && !options.closeStdout) || errFd < 0) _exit(125);
    dup2(inFd, 0);
    if (options.closeStdout) {
      // Closed only after the files have been opened. Earlier, descriptor 1 would be the lowest
      // free number and could go to one of them.
      close(1);
    } else {
      dup2(outFd, 1);
    }
    dup2(errFd, 2);
    // The dispositions a shell would hand over, whatever the test process has set.
    signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
    signal(SIGINT, options.ignoreSigint ? SIG_IGN : SIG_DFL);
    // A blocked signal stays blocked across execv, so the mask is emptied too. Otherwise a test
    // that blocks SIGINT would start a child that SIGINT cannot reach.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(path.c_str(), argv.data());
    _exit(126);
  }
  // Without a pipe these stay -1, and then Write and the reads return at once.
  inFd_ = inPipe[1];
  outFd_ = outPipe[0];
  // The child's ends must go from this process as well. While it held the writing end of the
  // output, reading would not come to an end after the child had exited.
  CloseFd(inPipe[0]);
  CloseFd(outPipe[1]);
}

// The kill and the waitpid leave no running child and no zombie. They are skipped once Wait has
// set pid_ to -1, since the system may have given that number to another process.
TChild::~TChild() {
  CloseFd(inFd_);
  CloseFd(outFd_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Goes on after partial writes until everything is in the pipe, and blocks while the pipe is full.
// With the input closed, or not a pipe, the bytes are dropped without an error.
void TChild::Write(std::string_view bytes) {
  while (!bytes.empty() && inFd_ >= 0) {
    const ssize_t n = write(inFd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("write to the child failed");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TChild::CloseInput() {
  CloseFd(inFd_);
}

void TChild::CloseOutput() {
  CloseFd(outFd_);
}

// The search covers everything read so far, by earlier calls too, so a marker that has already
// arrived returns true without reading. An empty marker is never looked for, which makes the call
// read on to the end.
bool TChild::ReadUntil(std::string_view marker, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t searchFrom = 0;
  while (true) {
    if (!marker.empty() && out_.find(marker, searchFrom) != std::string::npos) return true;
    // Text already searched is skipped, except for a tail as long as the marker, which may have
    // arrived in two pieces. With 100 bytes read and a marker of 5, the next search starts at 95.
    searchFrom = out_.size() > marker.size() ? out_.size() - marker.size() : 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Tested after the search, so a marker in the last piece read is found even when time is up.
    if (outFd_ < 0 || left.count() <= 0) return false;
    pollfd p{outFd_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(outFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of a pipe. A terminal whose other side has closed gives an error instead,
    // and it is treated as the end too.
    if (n <= 0) {
      CloseFd(outFd_);
      return false;
    }
    out_.append(buffer, static_cast<std::size_t>(n));
  }
}

void TChild::ReadToEnd(std::chrono::milliseconds timeout) {
  ReadUntil({}, timeout);
}

std::string TChild::Err() const {
  return ReadAll(errPath_);
}

void TChild::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

namespace {

// The fields of a /proc stat file after the parenthesised command name, from the state on.
std::vector<std::string> StatFields(const std::string& path) {
  const std::string stat = ReadAll(path);
  std::vector<std::string> fields;
  // The last parenthesis is the one to look for, as the command name may contain some itself. What
  // follows starts with field 3, the state, so field n of the line has index n - 3.
  const std::size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return fields;
  std::istringstream rest(stat.substr(paren + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

std::vector<std::string> StatFields(pid_t pid) {
  return StatFields("/proc/" + std::to_string(pid) + "/stat");
}

// The condition is tested before the clock, so it gets one try even with a timeout of zero or
// less.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

bool TChild::WaitUntilBlocked(std::chrono::milliseconds timeout) {
  // Every thread: one that still works may yet write or read.
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
  return PollUntil(
      [&] {
        std::error_code error;
        bool any = false;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
          const auto fields = StatFields((task.path() / "stat").string());
          // A thread that ended after the listing has no fields. Its round counts as failed, and
          // the next one lists the threads afresh.
          if (fields.empty() || fields[0] != "S") return false;
          any = true;
        }
        // Without a thread seen, the loop would have proved nothing: a child that is gone must not
        // pass for a blocked one.
        return any && !error;
      },
      timeout);
}

bool TChild::WaitUntilOutputBlocked(std::chrono::milliseconds timeout) {
  // Only a pipe has this capacity. For a terminal or a closed output the call gives -1, and the
  // wait can end only in false.
  const int capacity = fcntl(outFd_, F_GETPIPE_SZ);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitUntilBlocked(left)) return false;
    int waiting = 0;
    // Half is enough because a blocked writer may leave room: a write of up to PIPE_BUF bytes goes
    // in whole or waits. With a capacity of 65536, 32768 unread bytes count as stuck.
    if (capacity > 0 && ioctl(outFd_, FIONREAD, &waiting) == 0 && waiting >= capacity / 2) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

long TChild::Status(std::string_view field) const {
  std::istringstream status(ReadAll("/proc/" + std::to_string(pid_) + "/status"));
  for (std::string line; std::getline(status, line);) {
    // The name must include its colon, since stol reads from right behind it, skipping blanks. A
    // line whose value is not a number makes stol throw.
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  }
  return -1;
}

bool TChild::WaitUntilBusy(std::chrono::milliseconds cpu, std::chrono::milliseconds timeout) {
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  // utime and stime, fields 14 and 15 of the whole line.
  const auto ticks = [this] {
    const auto fields = StatFields(pid_);
    // Fields 14 and 15 have the indices 11 and 12, so 13 entries are needed. The -1 stands for a
    // process whose times cannot be read.
    return fields.size() < 13 ? -1 : std::stol(fields[11]) + std::stol(fields[12]);
  };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Start-up, slow under the sanitizers, is over once the input written so far has been read.
  long from = 0;
  // With the input closed or not a pipe, from stays 0 and the time counts from the start of the
  // process.
  if (inFd_ >= 0) {
    const bool read = PollUntil(
        [&] {
          int waiting = 0;
          // FIONREAD on the writing end tells how many bytes the child has yet to read.
          return ioctl(inFd_, FIONREAD, &waiting) == 0 && waiting == 0;
        },
        timeout);
    if (!read || (from = ticks()) < 0) return false;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return PollUntil(
      [&] {
        const long now = ticks();
        // Multiplied out to avoid rounding: at 100 ticks a second, 200 ms are reached with 20
        // ticks, as 20 * 1000 equals 200 * 100.
        return now >= 0 && (now - from) * 1000 >= cpu.count() * ticksPerSecond;
      },
      left);
}

bool TChild::WaitUntilThreadsBusy(int threads, std::chrono::milliseconds cpu,
                                  std::chrono::milliseconds timeout) {
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
  return PollUntil(
      [&] {
        std::error_code error;
        int busy = 0;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
          // The main thread's id equals the pid, and it is left out.
          if (task.path().filename() == std::to_string(pid_)) continue;
          const auto fields = StatFields((task.path() / "stat").string());
          if (fields.size() < 13) continue;
          const long ticks = std::stol(fields[11]) + std::stol(fields[12]);
          // Counts from the start of each thread, not from this call, so work done earlier is
          // included.
          busy += ticks * 1000 >= cpu.count() * ticksPerSecond;
        }
        return busy >= threads;
      },
      timeout);
}

bool TChild::WaitUntilTaken(int signal, std::chrono::milliseconds timeout) {
  // Signal n is bit n - 1 of the masks: SIGINT, which is 2, has the mask 2.
  const std::uint64_t bit = std::uint64_t{1} << (signal - 1);
  const std::string statusPath = "/proc/" + std::to_string(pid_) + "/status";
  return PollUntil(
      [&] {
        const std::string status = ReadAll(statusPath);
        std::uint64_t pending = 0;
        // The first mask is for signals sent to the main thread, the second for those sent to the
        // whole process, as kill does. Both are hexadecimal.
        for (const char* field : {"SigPnd:", "ShdPnd:"}) {
          const std::size_t at = status.find(field);
          if (at == std::string::npos) return false;
          pending |= std::stoull(status.substr(at + std::strlen(field)), nullptr, 16);
        }
        return (pending & bit) == 0;
      },
      timeout);
}

// Each of the three steps may take the whole timeout, so the call can last about three times as
// long. If the signal is never taken, the child is left running and can still be waited for.
TChildExit TChild::Interrupt(std::chrono::milliseconds timeout) {
  Signal(SIGINT);
  if (!WaitUntilTaken(SIGINT, timeout)) return {};
  ReadToEnd(timeout);
  return Wait(timeout);
}

// Polls without blocking, so that a child that hangs can be killed at the deadline. That one is
// reported with hung set, as a rule with signal 9 and code -1. A second call finds no pid and
// returns the defaults.
TChildExit TChild::Wait(std::chrono::milliseconds timeout) {
  TChildExit result;
  if (pid_ <= 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (true) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      result.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  pid_ = -1;
  if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

int ThreadsOfThisProcess() {
  // The static makes the extra thread start once, before the first count is taken.
  static const bool runtimeStarted = [] {
    std::thread([] {}).join();
    return true;
  }();
  static_cast<void>(runtimeStarted);
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// When time runs out the count returned is still above expected, so the caller has to compare it.
int ThreadsOnceDownTo(int expected) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + 1s;
  int threads = ThreadsOfThisProcess();
  while (threads > expected && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
    threads = ThreadsOfThisProcess();
  }
  return threads;
}

}  // namespace sudoku::test
