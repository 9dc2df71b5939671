// Any bytes as the standard input of sudoku-report (with --max-printed 3). It must never crash;
// every line that is not blank or a comment must give either a whole report on standard output
// or one message on standard error; every message must be named "sudoku-report: -:LINE: " and be
// UTF-8 text without control characters. The watchdog stops a long search as Ctrl+C would.
#include <iconv.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/app.h"
#include "fuzz/check.h"
#include "fuzz/watchdog.h"
#include "run/utf8.h"

namespace {

using namespace std::chrono_literals;

// A stream that collects what the program writes.
class TCapture {
 public:
  TCapture() : stream_(open_memstream(&data_, &size_)) {}
  ~TCapture() {
    std::fclose(stream_);
    std::free(data_);
  }
  std::FILE* Stream() { return stream_; }
  std::string Text() {
    std::fflush(stream_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Lines that the program must answer: not blank (blanks and tabs) and not starting with '#',
// after one trailing carriage return is dropped, and a byte order mark at the input's start.
std::size_t PuzzleLines(std::string_view input) {
  if (input.starts_with(sudoku::kUtf8ByteOrderMark)) {
    input.remove_prefix(sudoku::kUtf8ByteOrderMark.size());
  }
  std::size_t count = 0;
  for (std::string_view line : Lines(input)) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t") != std::string_view::npos && !line.starts_with('#')) ++count;
  }
  return count;
}

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++count;
  }
  return count;
}

bool IsUtf8(std::string_view text) {
  static iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string in(text);
  std::string out(4 * in.size() + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  return iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::FILE* in = fmemopen(input.data(), input.size(), "r");
  FUZZ_CHECK(in != nullptr, "fmemopen");
  TCapture out;
  TCapture err;

  auto& watchdog = sudoku::fuzz::TWatchdog::Instance();
  std::atomic<bool>& stop = watchdog.Arm(5ms);
  const std::string_view args[] = {"--max-printed", "3", "-"};
  const int status = sudoku::cli::RunCli(args, {in, out.Stream(), err.Stream()}, stop);
  watchdog.Disarm();
  std::fclose(in);
  // The watchdog may fire after the program's last look at the flag; only the status tells
  // whether the program saw it.
  const bool stopped = status == sudoku::cli::kExitInterrupted;

  const std::string errText = err.Text();
  const std::vector<std::string_view> messages = Lines(errText);
  FUZZ_CHECK(errText.empty() || errText.ends_with('\n'), "a message without its newline");
  for (const std::string_view message : messages) {
    const std::string shown(message);
    FUZZ_CHECK(message.starts_with("sudoku-report: -:"), shown);
    for (const char ch : message) {
      FUZZ_CHECK(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f, shown);
    }
    FUZZ_CHECK(IsUtf8(message), shown);
  }

  const std::string outText = out.Text();
  const std::size_t starts = Count(outText, "ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ\n");
  FUZZ_CHECK(Count(outText, "ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ\n") == starts, "a report without its end");
  FUZZ_CHECK(outText.empty() || (outText.starts_with("ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ\n") &&
                                 outText.ends_with("ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ\n")),
             "output that is not whole reports");

  const std::size_t answered = starts + messages.size();
  if (stopped) {
    FUZZ_CHECK(stop.load(), "130 without an interruption");
    FUZZ_CHECK(answered <= PuzzleLines(input), "more answers than lines");
  } else {
    FUZZ_CHECK(status == (messages.empty() ? sudoku::cli::kExitOk : sudoku::cli::kExitRefused),
               std::to_string(status));
    FUZZ_CHECK(answered == PuzzleLines(input),
               std::to_string(answered) + " answers to " + std::to_string(PuzzleLines(input)));
  }
  return 0;
}
