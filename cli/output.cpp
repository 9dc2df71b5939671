#include "cli/output.h"

#include <iconv.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace sudoku::cli {
namespace {

// Bytes gathered before they are handed to the system in one write.
constexpr std::size_t kChunk = 64 * 1024;

// The code page's upper half as UTF-8, asked of iconv once; unassigned bytes become U+FFFD.
const std::array<std::string, 128>& UpperHalf() {
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> t;
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1253");
    for (int b = 0; b < 128; ++b) {
      char in = static_cast<char>(0x80 + b);
      char out[8];
      char* inPtr = &in;
      char* outPtr = out;
      std::size_t inLeft = 1;
      std::size_t outLeft = sizeof out;
      if (cd != reinterpret_cast<iconv_t>(-1) &&
          iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
        t[b].assign(out, outPtr);
      } else {
        t[b] = "\xEF\xBF\xBD";
      }
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return t;
  }();
  return table;
}

}  // namespace

void AppendUtf8(std::string& utf8, std::string_view text) {
  const auto& upper = UpperHalf();
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      utf8 += ch;
    } else {
      utf8 += upper[byte - 0x80];
    }
  }
}

std::string Windows1253ToUtf8(std::string_view text) {
  std::string utf8;
  AppendUtf8(utf8, text);
  return utf8;
}

TStreamReport::TStreamReport(std::FILE* out, TEncoding encoding, std::atomic<bool>* stopOnFailure)
    : out_(out),
      fd_(fileno(out)),
      // A terminal shows each line as it comes, as stdio would.
      lineByLine_(fd_ >= 0 && isatty(fd_)),
      encoding_(encoding),
      stopOnFailure_(stopOnFailure) {
  if (encoding_ == TEncoding::Utf8) UpperHalf();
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
