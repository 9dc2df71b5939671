/*
 * Converts text between UTF-8 and Windows-1253 through iconv, opening a fresh descriptor for each
 * call. Convert reports text that does not convert as an empty optional; MustConvert turns that
 * into an exception, while IsUtf8 uses it as its answer.
 */
#include "tests/support/encoding.h"

#include <iconv.h>

#include <optional>
#include <stdexcept>

namespace sudoku::test {
namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string in(text);
  // Four bytes out for each byte in covers the widest case, ASCII to UTF-32: "abc" takes 12 of the
  // 16 bytes.
  std::string out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
  // outLeft counts the bytes iconv did not fill, so this cuts off the padding.
  out.resize(out.size() - outLeft);
  return out;
}

std::string MustConvert(const char* to, const char* from, std::string_view text) {
  auto converted = Convert(to, from, text);
  if (!converted) throw std::runtime_error("iconv failed");
  return *converted;
}

}  // namespace

std::string ToCp1253(std::string_view utf8) {
  return MustConvert("WINDOWS-1253", "UTF-8", utf8);
}

std::string ToUtf8(std::string_view cp1253) {
  return MustConvert("UTF-8", "WINDOWS-1253", cp1253);
}

std::vector<std::string> ToUtf8(const std::vector<std::string>& cp1253Lines) {
  std::vector<std::string> lines;
  lines.reserve(cp1253Lines.size());
  for (const auto& line : cp1253Lines) lines.push_back(ToUtf8(line));
  return lines;
}

bool IsUtf8(std::string_view text) {
  return Convert("UTF-32LE", "UTF-8", text).has_value();
}

}  // namespace sudoku::test
