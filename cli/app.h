// sudoku-report as a function of its arguments and streams, so that tests can drive it.
#pragma once

#include <atomic>
#include <cstdio>
#include <span>
#include <string_view>

namespace sudoku::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;
inline constexpr int kExitBrokenPipe = 141;

struct TStreams {
  std::FILE* in;
  std::FILE* out;
  std::FILE* err;
};

class TStreamWriter;

// The program's exit status once its output is written: a failed write first (and said on err),
// then a stop, then the worst status of the lines.
int ExitStatus(const TStreamWriter& writer, std::FILE* err, bool stopped, int status);

// args excludes the program name. stop ends the current search and the program (SIGINT).
int RunCli(std::span<const std::string_view> args, TStreams io, std::atomic<bool>& stop);

}  // namespace sudoku::cli
