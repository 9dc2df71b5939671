// The library on a system whose iconv cannot convert from Windows-1253, as a C library without
// its gconv modules: this program's own iconv_open, which the loader takes before the C library's
// for the library too, fails as that one does.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

#include "sudoku_solver.h"

extern "C" iconv_t iconv_open(const char*, const char*) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

namespace {

constexpr const char* kTwoSolutions =
    "53467891267219534819834256785976.42.42685.79.713924856961537284287419635345286179";

int Append(void* context, const char* bytes, std::size_t size) {
  static_cast<std::string*>(context)->append(bytes, size);
  return 0;
}

// A UTF-8 report, all U+FFFD, is refused before a byte is written; the code page's own bytes and
// the counts need no conversion.
TEST(ApiNoIconv, OnlyAUtf8ReportIsRefused) {
  sudoku_report_options options;
  sudoku_report_options_init(&options);
  std::string utf8;
  EXPECT_EQ(sudoku_report(kTwoSolutions, &options, &Append, &utf8), SUDOKU_ERR_ENCODING);
  EXPECT_EQ(utf8, "");
  EXPECT_STREQ(sudoku_last_error(),
               "cannot convert the report to UTF-8: the system's iconv has no conversion from "
               "WINDOWS-1253 (Invalid argument)");
  EXPECT_STREQ(sudoku_strerror(SUDOKU_ERR_ENCODING), "the report cannot be converted to UTF-8");

  options.encoding = SUDOKU_WINDOWS_1253;
  std::string codePage;
  EXPECT_EQ(sudoku_report(kTwoSolutions, &options, &Append, &codePage), 0);
  EXPECT_NE(codePage.find("\xCB\xD5\xD3\xC7 2 :"), std::string::npos);  // "ΛΥΣΗ 2 :"
  EXPECT_EQ(sudoku_count(kTwoSolutions, 0, 1), 2);
}

}  // namespace
