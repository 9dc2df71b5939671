// sudoku-report on a system whose iconv cannot convert from Windows-1253, as a C library without
// its gconv modules: this program's own iconv_open, which the linker takes before the C
// library's, fails as that one does.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/app.h"
#include "run/presets.h"
#include "run/windows1253.h"
#include "tests/support/report.h"

extern "C" iconv_t iconv_open(const char*, const char*) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

namespace sudoku {
namespace {

struct TRun {
  int status;
  std::string out;
  std::string err;
};

std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

TRun RunReport(const std::vector<std::string_view>& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_TRUE(out != nullptr && err != nullptr);
  std::atomic<bool> stop{false};
  const int status = cli::RunCli(args, {stdin, out, err}, stop);
  return {status, Contents(out), Contents(err)};
}

TEST(NoIconv, TheCodePageReadsAsReplacementCharacters) {
  EXPECT_EQ(Windows1253Failure(),
            "the system's iconv has no conversion from WINDOWS-1253 (Invalid argument)");
  for (std::size_t code = 0x80; code < 0x100; ++code) {
    EXPECT_EQ(Windows1253()[code].utf16, u'\uFFFD') << code;
  }
}

// A UTF-8 report would be all U+FFFD: it is refused as output that cannot be written. The code
// page's own bytes and the summary lines, which are ASCII, need no conversion.
TEST(NoIconv, OnlyTheOutputThatNeedsTheConversionIsRefused) {
  const std::string_view preset = FindPreset("10 1")->digits;
  struct Case {
    const char* name;
    std::vector<std::string_view> args;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"utf-8",
       {"--preset", "10 1"},
       2,
       "",
       "sudoku-report: cannot convert the report to UTF-8: the system's iconv has no conversion "
       "from WINDOWS-1253 (Invalid argument)\n"},
      {"utf-8 with several jobs",
       {"--jobs", "3", "--preset", "10 1"},
       2,
       "",
       "sudoku-report: cannot convert the report to UTF-8: the system's iconv has no conversion "
       "from WINDOWS-1253 (Invalid argument)\n"},
      {"windows-1253",
       {"--encoding", "windows-1253", "--preset", "10 1"},
       0,
       test::EngineReportText(preset, {}, false),
       ""},
      {"summary",
       {"--summary", "--preset", "10 1"},
       0,
       "2.5...1....681..23.1862..4......16..16.48.29575..6.48...1.4...6...9.831493..7..52 40 77 "
       "2\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun run = RunReport(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out == c.out) << run.out.size() << " bytes";
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace sudoku
