#include "cli/input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "run/presets.h"
#include "run/puzzle_line.h"
#include "run/utf8.h"

namespace sudoku::cli {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

std::string CannotRead(const std::string& name, int error) {
  return "cannot read '" + name + "': " + std::strerror(error);
}

}  // namespace

TInput::TInput(const TCliOptions& options, std::FILE* in, const std::atomic<bool>& stop, int wakeFd)
    : options_(options),
      in_(in),
      stop_(stop),
      wakeFd_(wakeFd),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferBytes)) {
  for (const std::string& caption : options.presets) sources_.push_back("--preset " + caption);
  for (const std::string& name : options.files) sources_.push_back(name);
  if (options.files.empty() && options.presets.empty()) sources_.emplace_back("-");
}

TInput::~TInput() = default;

std::string TInput::Where(std::size_t source, long number) const {
  if (number == 0) return sources_[source];
  return sources_[source] + ":" + std::to_string(number);
}

void TInput::Run(THandler& handler) {
  const std::size_t presets = options_.presets.size();
  for (std::size_t k = 0; k < presets; ++k) {
    const TLine line{FindPreset(options_.presets[k])->digits, k, 0, false};
    if (Stopped() || !handler.OnLine(line)) return;
  }
  for (std::size_t k = presets; k < sources_.size(); ++k) {
    if (Stopped() || !ReadFile(k, handler)) return;
  }
}

bool TInput::ReadFile(std::size_t source, THandler& handler) {
  const std::string& name = sources_[source];
  if (name == "-") {
    // Read to its end once, as stdio would: a second '-' finds it ended.
    if (inputEnded_) return true;
    const int fd = fileno(in_);
    const bool goOn = ReadLines(fd, fd < 0 ? in_ : nullptr, source, handler);
    inputEnded_ = goOn;
    return goOn;
  }
  // A named pipe is opened without waiting for its writer and then read as a pipe: the wait is
  // in Fill, where a stop or a wake-up ends it (a failed write of the report, say, which the
  // workers' writer raises while the reader waits). Opening a device may wait too: what is read
  // so far is answered first.
  struct stat info {};
  const bool found = ::stat(name.c_str(), &info) == 0;
  const bool fifo = found && S_ISFIFO(info.st_mode);
  if (found && !fifo && !S_ISREG(info.st_mode)) {
    handler.BeforeWait();
    if (Stopped()) return false;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
  if (fd < 0) {
    // Ctrl+C while a device waits to open: nothing to say, and no next file.
    if (Stopped()) return false;
    handler.OnUnreadable(CannotRead(name, errno));
    return true;
  }
  // Reads wait again; until a writer comes, poll sees nothing to read on the pipe (Linux reports
  // no hang-up for a writer that was never there).
  if (fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool goOn = ReadLines(fd, nullptr, source, handler);
  ::close(fd);
  return goOn;
}

bool TInput::ReadLines(int fd, std::FILE* stream, std::size_t source, THandler& handler) {
  struct stat info {};
  const bool mayWait = fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode));
  char* const buffer = buffer_.get();
  long number = 0;
  bool inLine = false;        // partial_ holds the start of the current line
  bool tooLong = false;       // and has been dropped: the rest is only read through
  std::size_t lineBytes = 0;  // of the current line, so far
  partial_.clear();
  const auto emit = [&](std::string_view text) {
    // Editors on Windows start a UTF-8 file with a byte order mark: it is no part of a puzzle.
    if (number == 0 && text.starts_with(kUtf8ByteOrderMark)) {
      text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    const bool goOn = handler.OnLine({text, source, ++number, tooLong});
    partial_.clear();
    inLine = tooLong = false;
    lineBytes = 0;
    return goOn;
  };
  std::size_t begin = 0, end = 0;
  while (true) {
    if (begin == end) {
      const long n = Fill(fd, stream, mayWait, handler);
      if (n == -2) return false;
      if (n == -1) {
        if (Stopped()) return false;
        handler.OnUnreadable(CannotRead(sources_[source], errno));
        return true;
      }
      if (n == 0) {
        if (inLine && !emit(partial_)) return false;
        return !Stopped();
      }
      begin = 0;
      end = static_cast<std::size_t>(n);
    }
    const auto* newline = static_cast<const char*>(std::memchr(buffer + begin, '\n', end - begin));
    const std::size_t to = newline != nullptr ? static_cast<std::size_t>(newline - buffer) : end;
    const std::string_view piece(buffer + begin, to - begin);
    begin = newline != nullptr ? to + 1 : to;
    if (newline != nullptr && !inLine) {
      // The whole line is in the buffer, which is far shorter than the longest line kept.
      if (!emit(piece)) return false;
      continue;
    }
    inLine = true;
    // A line longer than the buffer may take long to read (/dev/zero never ends one): what is
    // read so far is answered first, once a line.
    if (lineBytes < kBufferBytes && lineBytes + piece.size() >= kBufferBytes) handler.BeforeWait();
    lineBytes = std::min(lineBytes + piece.size(), kBufferBytes);
    if (!tooLong && partial_.size() + piece.size() > kMaxPuzzleTextBytes) {
      tooLong = true;
      std::string().swap(partial_);
    }
    if (!tooLong) partial_.append(piece);
    if (newline != nullptr && !emit(partial_)) return false;
  }
}

long TInput::Fill(int fd, std::FILE* stream, bool mayWait, THandler& handler) {
  while (true) {
    if (Stopped()) return -2;
    if (stream != nullptr) {
      errno = 0;
      const std::size_t n = std::fread(buffer_.get(), 1, kBufferBytes, stream);
      if (n > 0) return static_cast<long>(n);
      if (!std::ferror(stream)) return 0;
      if (errno != EINTR) return -1;
      std::clearerr(stream);
      continue;
    }
    if (mayWait) {
      pollfd ready[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
      int events = ::poll(ready, count, 0);
      if (events == 0) {
        handler.BeforeWait();
        // Writing what is answered may have failed, which raises the stop.
        if (Stopped()) return -2;
        events = ::poll(ready, count, -1);
      }
      if (events < 0) continue;  // a signal: look at the flag again
      if (count == 2 && ready[1].revents != 0) return -2;
    }
    const ssize_t n = ::read(fd, buffer_.get(), kBufferBytes);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

}  // namespace sudoku::cli
