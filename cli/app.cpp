#include "cli/app.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

#include "cli/answer.h"
#include "cli/input.h"
#include "cli/jobs.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "run/failure.h"
#include "run/presets.h"
#include "run/processors.h"
#include "run/windows1253.h"

#ifndef SUDOKU_VERSION
#define SUDOKU_VERSION "0"
#endif

namespace sudoku::cli {
namespace {

// One thread: each line is answered as it is read.
class TInOrder final : public TInput::THandler {
 public:
  TInOrder(const TCliOptions& options, TStreams io, std::atomic<bool>& stop)
      : io_(io),
        stop_(stop),
        input_(options, io.in, stop),
        writer_(io.out, &stop),
        report_(options.encoding, writer_, writer_.IsTerminal()),
        answer_(options, stop) {}

  int Run() {
    input_.Run(*this);
    report_.Flush();
    return ExitStatus(writer_, io_.err, stop_.load(), status_);
  }

  bool OnLine(const TInput::TLine& line) override {
    if (!answer_.Answer(line.text, line.tooLong, report_, refused_)) {
      Say(input_.Where(line.source, line.number), refused_, kExitRefused);
    }
    return !stop_.load();
  }

  void OnUnreadable(const std::string& message) override { Say("", message, kExitUsage); }

  // Whoever reads the report sees everything answered before the program waits for more input.
  void BeforeWait() override { report_.Flush(); }

 private:
  // The report's lines so far go first, so that standard output and standard error keep the
  // order of the input when they share a file.
  void Say(std::string_view where, std::string_view message, int status) {
    report_.Flush();
    SayError(io_.err, where, message);
    status_ = std::max(status_, status);
  }

  TStreams io_;
  std::atomic<bool>& stop_;
  TInput input_;
  TStreamWriter writer_;
  TStreamReport report_;
  TAnswer answer_;
  std::string refused_;
  int status_ = kExitOk;
};

std::string PresetList() {
  std::string list;
  for (const TPreset& preset : Presets()) {
    list.append(preset.caption).append("\t").append(preset.digits).append("\n");
  }
  return list;
}

// The help, the version or the presets: a failed write is said as the report's is.
int WriteAnswer(std::string_view text, TStreams io) {
  TStreamWriter writer(io.out, nullptr);
  writer.Write(text);
  return ExitStatus(writer, io.err, false, kExitOk);
}

}  // namespace

int ExitStatus(const TStreamWriter& writer, std::FILE* err, bool stopped, int status) {
  if (writer.Failed()) {
    if (writer.Error() == EPIPE) return kExitBrokenPipe;
    SayError(err, "", std::string("write error: ") + std::strerror(writer.Error()));
    return kExitUsage;
  }
  if (stopped) return kExitInterrupted;
  return status;
}

int RunCli(std::span<const std::string_view> args, TStreams io, std::atomic<bool>& stop) {
  auto parsed = ParseCommandLine(args);
  if (const auto* usage = std::get_if<TUsageError>(&parsed)) {
    SayError(io.err, "", usage->message);
    std::fprintf(io.err, "Try '%s --help' for more information.\n", kProgram.data());
    return kExitUsage;
  }
  const TCliOptions& options = std::get<TCliOptions>(parsed);
  if (options.help) return WriteAnswer(HelpText(), io);
  if (options.version) {
    return WriteAnswer(std::string(kProgram) + " " + SUDOKU_VERSION + "\n", io);
  }
  if (options.listPresets) return WriteAnswer(PresetList(), io);
  // Every report has Greek lines; summary lines are ASCII. A report of U+FFFD is not written.
  if (options.encoding == TEncoding::Utf8 && !options.summary) {
    if (const std::string refusal = Utf8ReportRefusal(); !refusal.empty()) {
      SayError(io.err, "", refusal);
      return kExitUsage;
    }
  }
  const int jobs = options.jobs > 0 ? options.jobs : UsableProcessors();
  try {
    if (jobs == 1) return TInOrder(options, io, stop).Run();
    return RunJobs(options, io, stop, jobs);
  } catch (const std::exception& e) {
    // Out of memory, or a thread that cannot start: whatever thread it happened on, every thread
    // has ended by now.
    SayError(io.err, "", FailureText(e));
    return kExitUsage;
  }
}

}  // namespace sudoku::cli
