#include "cli/app.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "cli/options.h"
#include "cli/output.h"
#include "run/convert.h"
#include "run/presets.h"
#include "run/puzzle_line.h"
#include "run/solve_run.h"

#ifndef SUDOKU_VERSION
#define SUDOKU_VERSION "0"
#endif

namespace sudoku::cli {
namespace {

constexpr std::string_view kProgram = "sudoku-report";

// The length of the UTF-8 sequence that starts text, or 0 when it starts with none: no overlong
// forms, no surrogates, nothing past U+10FFFF.
std::size_t Utf8Length(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  std::size_t length;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

// Input bytes are shown as \xNN when they would reach the terminal as controls (C0, DEL and the
// C1 range U+0080..U+009F) or are not UTF-8, so that no file can drive the terminal and every
// message is text.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t keep = 0;
    if (byte >= 0x20 && byte < 0x7F) {
      keep = 1;
    } else if (byte >= 0x80 && !(byte == 0xC2 && i + 1 < text.size() &&
                                 static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      keep = Utf8Length(text.substr(i));
    }
    if (keep > 0) {
      shown.append(text.substr(i, keep));
      i += keep;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
      ++i;
    }
  }
  return shown;
}

void SayError(std::FILE* err, std::string_view where, std::string_view message) {
  std::string line(kProgram);
  line += ": ";
  if (!where.empty()) {
    line += Printable(where);
    line += ": ";
  }
  line += Printable(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), err);
  std::fflush(err);
}

class LineReader {
 public:
  enum class Status { Line, TooLong, End, Error };

  explicit LineReader(std::FILE* in) : in_(in) {}

  // A read that fails part way through a line (a signal, say) keeps what it had, so that calling
  // again after clearerr carries on with the same line.
  Status Next(std::string& line) {
    while (true) {
      const int ch = getc_unlocked(in_);
      if (ch == EOF) {
        if (std::ferror(in_)) return Status::Error;
        if (!inLine_) return Status::End;
        return EndLine(line);
      }
      if (ch == '\n') return EndLine(line);
      inLine_ = true;
      // Past the limit the rest of the line is only read through, never kept.
      if (tooLong_) continue;
      if (partial_.size() < kMaxLineBytes) {
        partial_ += static_cast<char>(ch);
      } else {
        tooLong_ = true;
        std::string().swap(partial_);
      }
    }
  }

 private:
  Status EndLine(std::string& line) {
    const Status status = tooLong_ ? Status::TooLong : Status::Line;
    line.swap(partial_);
    partial_.clear();
    inLine_ = false;
    tooLong_ = false;
    return status;
  }

  std::FILE* in_;
  std::string partial_;
  bool inLine_ = false;
  bool tooLong_ = false;
};

class App {
 public:
  App(const TCliOptions& options, TStreams io, std::atomic<bool>& stop)
      : o_(options), io_(io), stop_(stop), report_(io.out, options.encoding, &stop) {}

  int Run() {
    for (const std::string& caption : o_.presets) {
      if (!Solve(FindPreset(caption)->digits, "--preset " + caption)) return Finish();
    }
    std::vector<std::string> files = o_.files;
    if (files.empty() && o_.presets.empty()) files.emplace_back("-");
    for (const std::string& name : files) {
      if (!ReadSource(name)) return Finish();
    }
    return Finish();
  }

 private:
  int Finish() {
    report_.Flush();
    if (report_.Failed()) {
      if (report_.Error() == EPIPE) return kExitBrokenPipe;
      SayError(io_.err, "", std::string("write error: ") + std::strerror(report_.Error()));
      return kExitUsage;
    }
    if (stop_.load()) return kExitInterrupted;
    return status_;
  }

  void Raise(int status) {
    if (status > status_) status_ = status;
  }

  // False when the program should end now (interrupted, or the output is gone).
  bool ReadSource(const std::string& name) {
    std::FILE* in = io_.in;
    if (name != "-") {
      in = std::fopen(name.c_str(), "rb");
      // Ctrl+C while a named pipe waits for its writer: nothing to say, and no next file.
      if (in == nullptr && stop_.load()) return false;
      if (in == nullptr) {
        SayError(io_.err, "", "cannot read '" + name + "': " + std::strerror(errno));
        Raise(kExitUsage);
        return true;
      }
    }
    LineReader reader(in);
    std::string line;
    long lineNumber = 0;
    bool go = true;
    while (go) {
      errno = 0;
      const LineReader::Status status = reader.Next(line);
      if (status == LineReader::Status::End) break;
      if (status == LineReader::Status::Error) {
        if (errno == EINTR && !stop_.load()) {
          std::clearerr(in);
          continue;
        }
        if (!stop_.load()) {
          SayError(io_.err, "", "cannot read '" + name + "': " + std::strerror(errno));
          Raise(kExitUsage);
        }
        break;
      }
      ++lineNumber;
      const std::string where = name + ":" + std::to_string(lineNumber);
      if (status == LineReader::Status::TooLong) {
        SayError(io_.err, where,
                 "not a puzzle: longer than " + std::to_string(kMaxLineBytes) + " bytes");
        Raise(kExitRefused);
        continue;
      }
      go = Solve(line, where);
    }
    if (in != io_.in) std::fclose(in);
    return go && !stop_.load();
  }

  bool Solve(std::string_view line, const std::string& where) {
    const TPuzzleLine puzzle = ReadPuzzleLine(line);
    if (puzzle.kind == TPuzzleLine::Kind::Skip) return true;
    if (puzzle.kind == TPuzzleLine::Kind::NotPuzzle) {
      SayError(io_.err, where, puzzle.error);
      Raise(kExitRefused);
      return true;
    }
    std::optional<TCellValues> values;
    try {
      values = ParseCellValues(puzzle.cells);
    } catch (const EConvertError& error) {
      SayError(io_.err, where, error.Message());
      Raise(kExitRefused);
    }
    if (values && o_.summary) {
      TNullReport none;
      const TRunSummary s =
          SolveRun(*values, o_.run, none, TSearchLimits{.maxPrinted = 0, .stop = &stop_});
      if (!stop_.load()) report_.WriteRaw(SummaryLine(*values, s));
    } else if (values) {
      SolveRun(*values, o_.run, report_,
               TSearchLimits{.maxPrinted = o_.maxPrinted, .stop = &stop_});
    }
    report_.Flush();
    return !stop_.load();
  }

  static std::string SummaryLine(const TCellValues& values, const TRunSummary& s) {
    std::string line;
    for (const std::int8_t value : values) {
      line += value == 0 ? '.' : static_cast<char>('0' + value);
    }
    // A grid complete before the search is its own one solution, as the search would find it;
    // with the search switched off, the count of an incomplete grid is unknown.
    std::string solutions = "-";
    if (s.Searched) {
      solutions = std::to_string(s.SolutionCount);
    } else if (s.FilledCount == 81) {
      solutions = "1";
    }
    line += ' ' + std::to_string(s.GivenCount) + ' ' + std::to_string(s.FilledCount) + ' ' +
            solutions + '\n';
    return line;
  }

  const TCliOptions& o_;
  TStreams io_;
  std::atomic<bool>& stop_;
  TStreamReport report_;
  int status_ = kExitOk;
};

void ListPresets(std::FILE* out) {
  for (const TPreset& preset : Presets()) {
    std::fprintf(out, "%.*s\t%.*s\n", static_cast<int>(preset.caption.size()),
                 preset.caption.data(), static_cast<int>(preset.digits.size()),
                 preset.digits.data());
  }
}

}  // namespace

int RunCli(std::span<const std::string_view> args, TStreams io, std::atomic<bool>& stop) {
  auto parsed = ParseCommandLine(args);
  if (const auto* usage = std::get_if<TUsageError>(&parsed)) {
    SayError(io.err, "", usage->message);
    std::fprintf(io.err, "Try '%s --help' for more information.\n", kProgram.data());
    return kExitUsage;
  }
  const TCliOptions& options = std::get<TCliOptions>(parsed);
  if (options.help) {
    std::fwrite(HelpText().data(), 1, HelpText().size(), io.out);
    return std::fflush(io.out) == 0 ? kExitOk : kExitUsage;
  }
  if (options.version) {
    std::fprintf(io.out, "%s %s\n", kProgram.data(), SUDOKU_VERSION);
    return std::fflush(io.out) == 0 ? kExitOk : kExitUsage;
  }
  if (options.listPresets) {
    ListPresets(io.out);
    return std::fflush(io.out) == 0 ? kExitOk : kExitUsage;
  }
  return App(options, io, stop).Run();
}

}  // namespace sudoku::cli
