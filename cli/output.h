// Report lines to a stream, re-encoded on the way, in large pieces.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "run/report.h"
#include "run/windows1253.h"

namespace sudoku::cli {

// Bytes on their way out, in pieces of a fixed size.
struct TChunk {
  static constexpr std::size_t kBytes = 256 * 1024;

  std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kBytes);
  std::size_t size = 0;
};

// Takes the bytes of chunks in the order they come.
class TChunkSink {
 public:
  // Takes the bytes; chunk comes back empty, to be filled again.
  virtual void Put(TChunk& chunk) = 0;

 protected:
  ~TChunkSink() = default;
};

// Writes to a stream through its file descriptor, when it has one: a write that a signal
// interrupts goes on, where stdio would drop what it held.
class TStreamWriter final : public TChunkSink {
 public:
  // A write that fails raises stopOnFailure, so that a search writing into a closed pipe ends.
  TStreamWriter(std::FILE* out, std::atomic<bool>* stopOnFailure);

  void Put(TChunk& chunk) override;
  void Write(std::string_view bytes);

  // A terminal shows each line as it comes, as stdio would.
  bool IsTerminal() const { return terminal_; }
  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }

 private:
  void Fail(int error);

  std::FILE* out_;
  int fd_;
  bool terminal_;
  std::atomic<bool>* stopOnFailure_;
  int error_ = 0;
};

// Report lines gathered in a chunk and handed on when it is full, when flushed, or line by line
// for a terminal. Solution blocks, the bulk of a report, are put together here in one go from
// texts encoded once.
class TStreamReport final : public TReport {
 public:
  TStreamReport(TEncoding encoding, TChunkSink& sink, bool lineByLine);

  // Every report starts on a fresh stretch of the stream; nothing can be taken back.
  void Clear() override {}
  void Add(std::string_view line) override;
  void AddSolution(const TBoard& solution, std::int64_t number) override;

  // Text that is ASCII already, such as the summary lines.
  void WriteRaw(std::string_view text);
  // Hands on what the chunk holds.
  void Flush();

 private:
  // Room for n bytes at the end of the chunk, which is handed on first when it lacks it.
  char* Reserve(std::size_t n);
  void Commit(char* end);
  // Writes the decimal digits of number; counting up by one only touches the last ones.
  char* PutNumber(std::int64_t number, char* out);

  TChunkSink& sink_;
  const bool lineByLine_;
  const TCodePageChar* utf8_;  // null: the code page's own bytes
  TChunk chunk_;
  // " \n" and "ΛΥΣΗ ", encoded; copied whole, 24 bytes at a time.
  char blockHead_[24];
  std::size_t blockHeadSize_ = 0;
  // The last number written, its digits from the left; copied 24 bytes at a time.
  std::int64_t lastNumber_ = -1;
  char number_[24];
  std::size_t numberSize_ = 0;
};

}  // namespace sudoku::cli
