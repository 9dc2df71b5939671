/*
 * Converts test text between UTF-8 and Windows-1253 and splits a puzzle into cell texts. Both
 * directions go through one helper, which opens a converter for a single call and throws when the
 * conversion fails.
 */
#include "tests/support/greek.h"

#include <iconv.h>

#include <stdexcept>

namespace sudoku::test {
namespace {

std::string Convert(const char* to, const char* from, std::string_view text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string in(text);
  // Four bytes for each input byte cover either direction, since a Windows-1253 character takes at
  // most three in UTF-8. The extra 4 keep the buffer from being empty for empty input.
  std::string out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv failed");
  // What iconv left unused is cut off: 3 bytes in give a buffer of 16, and 6 written leave 10 to
  // drop.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string ToCp1253(std::string_view utf8) {
  return Convert("WINDOWS-1253", "UTF-8", utf8);
}
std::string ToUtf8(std::string_view cp1253) {
  return Convert("UTF-8", "WINDOWS-1253", cp1253);
}

std::vector<std::string> ToUtf8(const std::vector<std::string>& cp1253Lines) {
  std::vector<std::string> lines;
  lines.reserve(cp1253Lines.size());
  for (const auto& line : cp1253Lines) lines.push_back(ToUtf8(line));
  return lines;
}

std::array<std::string, 81> Cells(std::string_view puzzle) {
  if (puzzle.size() != 81) throw std::invalid_argument("a puzzle has 81 characters");
  std::array<std::string, 81> cells;
  for (int k = 0; k < 81; ++k) cells[k] = puzzle[k] == '.' ? "0" : std::string(1, puzzle[k]);
  return cells;
}

}  // namespace sudoku::test
