// Report lines to a stream, re-encoded on the way.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "run/report.h"

namespace sudoku::cli {

// Writes through the stream's file descriptor, when it has one, with a buffer of its own: a
// write that a signal interrupts goes on, where stdio would drop what it held.
class TStreamReport final : public TReport {
 public:
  // A write that fails raises stopOnFailure, so that a search writing into a closed pipe ends.
  TStreamReport(std::FILE* out, TEncoding encoding, std::atomic<bool>* stopOnFailure);

  // Every report starts on a fresh stretch of the stream; nothing can be taken back.
  void Clear() override {}
  void Add(std::string_view line) override;

  // Text that is ASCII already, such as the summary lines.
  void WriteRaw(std::string_view text);
  void Flush();

  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }

 private:
  void WritePending();
  void Fail(int error);

  std::FILE* out_;
  int fd_;
  bool lineByLine_;
  TEncoding encoding_;
  std::atomic<bool>* stopOnFailure_;
  std::string pending_;
  int error_ = 0;
};

}  // namespace sudoku::cli
