#include "cli/output.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace sudoku::cli {
namespace {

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

TStreamReport::TStreamReport(std::FILE* out, TEncoding encoding,
                             std::atomic<bool>* stopOnFailure)
    : out_(out), encoding_(encoding), stopOnFailure_(stopOnFailure) {
  if (encoding_ == TEncoding::Utf8) UpperHalf();
}

void TStreamReport::Add(std::string_view line) {
  if (encoding_ == TEncoding::Utf8) {
    buffer_.clear();
    AppendUtf8(buffer_, line);
  } else {
    buffer_.assign(line);
  }
  buffer_ += '\n';
  Write(buffer_);
}

void TStreamReport::WriteRaw(std::string_view text) { Write(text); }

void TStreamReport::Write(std::string_view bytes) {
  if (Failed()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) {
    error_ = errno != 0 ? errno : EIO;
    if (stopOnFailure_ != nullptr) stopOnFailure_->store(true);
  }
}

void TStreamReport::Flush() {
  if (Failed()) return;
  if (std::fflush(out_) != 0) {
    error_ = errno != 0 ? errno : EIO;
    if (stopOnFailure_ != nullptr) stopOnFailure_->store(true);
  }
}

}  // namespace sudoku::cli
