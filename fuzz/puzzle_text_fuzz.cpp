// Any bytes as a text pasted or dropped onto the window, or the file given to it. The reader must
// never crash; it finds a puzzle or says why not, in UTF-8 without control characters, for a
// message box. A puzzle found is the one a second reading finds: for a grid, the first 81 digits
// and marks of empty cells (. * _ x) of the lines that are not skipped, less a title line; for
// the comma form, that line's texts.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "run/puzzle_line.h"
#include "run/utf8.h"

namespace {

// The lines that are neither blank nor comments, each without a carriage return at its end.
std::vector<std::string_view> ContentLines(std::string_view text) {
  if (text.starts_with(sudoku::kUtf8ByteOrderMark)) {
    text.remove_prefix(sudoku::kUtf8ByteOrderMark.size());
  }
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t") != std::string_view::npos && !line.starts_with('#')) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Whole UTF-8 sequences of printable characters (ASCII, or two to four bytes past the C1 range).
bool PrintableUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0x20 || lead == 0x7F || (lead >= 0x80 && lead < 0xC2) || lead > 0xF4) return false;
    if (lead == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The line with each box-drawing character (U+2500 to U+257F, three bytes in UTF-8) made a '|'.
std::string BoxDrawingAsBars(std::string_view line) {
  std::string plain;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i + 2 < line.size() && line[i] == '\xE2' &&
        (line[i + 1] == '\x94' || line[i + 1] == '\x95') &&
        (static_cast<unsigned char>(line[i + 2]) & 0xC0) == 0x80) {
      plain += '|';
      i += 2;
    } else {
      plain += line[i];
    }
  }
  return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sudoku::TPuzzleText read = sudoku::ReadPuzzleText(text);
  FUZZ_CHECK(read.found == read.error.empty(), read.error);
  FUZZ_CHECK(PrintableUtf8(read.error), read.error);
  if (!read.found) return 0;

  // Lines of nothing but rules come before either form.
  std::vector<std::string_view> lines = ContentLines(text);
  const std::string_view rule = " \t|-+";
  while (!lines.empty() &&
         BoxDrawingAsBars(lines.front()).find_first_not_of(rule) == std::string::npos) {
    lines.erase(lines.begin());
  }
  FUZZ_CHECK(!lines.empty(), "a puzzle without a line");
  const std::string_view first = lines.front();
  const bool commas = first.find(',') != std::string_view::npos;
  if (commas && std::count(first.begin(), first.end(), ',') == 80) {
    std::string joined = read.cells[0];
    for (std::size_t k = 1; k < read.cells.size(); ++k) joined += "," + read.cells[k];
    FUZZ_CHECK(joined == first, std::string(first));
    return 0;
  }
  // A first line that is no part of a grid is a title over it.
  if (commas ||
      BoxDrawingAsBars(first).find_first_not_of("0123456789.*_x \t|-+") != std::string::npos) {
    lines.erase(lines.begin());
  }
  std::string digits;
  for (const std::string_view line : lines) {
    for (const char ch : line) {
      if (ch >= '0' && ch <= '9') digits += ch;
      if (ch == '.' || ch == '*' || ch == '_' || ch == 'x') digits += '0';
    }
    if (digits.size() >= 81) break;
  }
  FUZZ_CHECK(digits.size() == 81, std::to_string(digits.size()) + " digits");
  for (std::size_t k = 0; k < 81; ++k) {
    FUZZ_CHECK(read.cells[k] == std::string(1, digits[k]), "cell " + std::to_string(k + 1));
  }
  return 0;
}
