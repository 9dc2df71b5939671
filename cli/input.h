// The lines sudoku-report reads, in order: the presets asked for, then each file ('-' is standard
// input).
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace sudoku::cli {

class TInput {
 public:
  struct TLine {
    std::string_view text;  // valid until the handler returns
    std::size_t source;     // for Where
    long number;            // from 1 in its file; 0 for a preset
    bool tooLong;           // longer than kMaxPuzzleTextBytes, and not kept: text is empty
  };

  class THandler {
   public:
    // False: read no further.
    virtual bool OnLine(const TLine& line) = 0;
    // A file that cannot be opened or read: "cannot read 'NAME': REASON".
    virtual void OnUnreadable(const std::string& message) = 0;
    // Nothing more is at hand: the next read, the opening of the next file (a named pipe) or the
    // rest of a long line may wait for the writer of the input.
    virtual void BeforeWait() = 0;

   protected:
    ~THandler() = default;
  };

  // Reading ends early when stop is raised, or when wakeFd (when not -1) becomes readable.
  TInput(const TCliOptions& options, std::FILE* in, const std::atomic<bool>& stop, int wakeFd = -1);
  ~TInput();
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;

  void Run(THandler& handler);

  // How messages name a line: "--preset CAPTION", or "FILE:LINE".
  std::string Where(std::size_t source, long number) const;

 private:
  // False when no further file should be read.
  bool ReadFile(std::size_t source, THandler& handler);
  bool ReadLines(int fd, std::FILE* stream, std::size_t source, THandler& handler);
  // Bytes read into the buffer: > 0, 0 at the end, -1 for an error (errno), -2 when reading
  // should end (stop or wake-up).
  long Fill(int fd, std::FILE* stream, bool mayWait, THandler& handler);
  bool Stopped() const { return stop_.load(std::memory_order_relaxed); }

  const TCliOptions& options_;
  std::FILE* in_;
  const std::atomic<bool>& stop_;
  int wakeFd_;
  bool inputEnded_ = false;
  std::vector<std::string> sources_;  // "--preset CAPTION" for each preset, then the file names
  std::unique_ptr<char[]> buffer_;
  std::string partial_;  // a line that runs past the end of the buffer
};

}  // namespace sudoku::cli
