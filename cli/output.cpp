#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

#include "run/windows1253.h"

namespace sudoku::cli {
namespace {

// Bytes gathered before they are handed to the system in one write.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

TStreamReport::TStreamReport(std::FILE* out, TEncoding encoding, std::atomic<bool>* stopOnFailure)
    : out_(out),
      fd_(fileno(out)),
      // A terminal shows each line as it comes, as stdio would.
      lineByLine_(fd_ >= 0 && isatty(fd_)),
      encoding_(encoding),
      stopOnFailure_(stopOnFailure) {
  // The table is built before the first report, not in the middle of one.
  if (encoding_ == TEncoding::Utf8) Windows1253();
  // Whatever stdio holds for the stream goes first.
  errno = 0;
  if (fd_ >= 0 && std::fflush(out_) != 0) Fail(errno != 0 ? errno : EIO);
}

void TStreamReport::Add(std::string_view line) {
  if (Failed()) return;
  if (encoding_ == TEncoding::Utf8) {
    AppendUtf8(pending_, line);
  } else {
    pending_.append(line);
  }
  pending_ += '\n';
  if (lineByLine_ || pending_.size() >= kChunk) WritePending();
}

void TStreamReport::WriteRaw(std::string_view text) {
  if (Failed()) return;
  pending_.append(text);
  if (lineByLine_ || pending_.size() >= kChunk) WritePending();
}

void TStreamReport::Flush() {
  WritePending();
}

void TStreamReport::WritePending() {
  if (Failed() || pending_.empty()) return;
  if (fd_ < 0) {
    errno = 0;
    if (std::fwrite(pending_.data(), 1, pending_.size(), out_) != pending_.size() ||
        std::fflush(out_) != 0) {
      Fail(errno != 0 ? errno : EIO);
    }
  } else {
    std::size_t done = 0;
    while (done < pending_.size()) {
      const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        // Ctrl+C while the reader is slow: the lines still go out, and the search ends by the
        // flag that the handler raised.
        continue;
      } else {
        Fail(n < 0 ? errno : EIO);
        break;
      }
    }
  }
  pending_.clear();
}

void TStreamReport::Fail(int error) {
  error_ = error;
  pending_.clear();
  if (stopOnFailure_ != nullptr) stopOnFailure_->store(true);
}

}  // namespace sudoku::cli
