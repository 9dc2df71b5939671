/*
 * Builds report lines in fixed buffers; a solution goes to Add as separator, numbered header and
 * nine rows, in that order.
 */
#include "run/report.h"

#include <charconv>

#include "run/texts.h"

namespace sudoku {

void TReport::AddSolution(const TBoard& solution, std::int64_t number) {
  Add(texts::kSeparator);
  // A 64-bit number takes up to 20 characters, which leaves 28 bytes for the two texts.
  char header[48];
  char* end = header;
  for (const char ch : texts::kSolutionOpen) *end++ = ch;
  end = std::to_chars(end, header + sizeof header, number).ptr;
  for (const char ch : texts::kSolutionClose) *end++ = ch;
  Add(std::string_view(header, static_cast<std::size_t>(end - header)));
  for (std::size_t row = 0; row < 9; ++row) Add(TGridRowLine(&solution[9 * row]));
}

std::string GridRowLine(const std::int8_t* values, int stride) {
  return std::string(TGridRowLine(values, stride));
}

TGridRowLine::TGridRowLine(const std::int8_t* values, int stride) {
  char* end = bytes_;
  for (int column = 0; column < 9; ++column) {
    if (column > 0) *end++ = ' ';
    // With stride 11 the last column reads values[88], so the array must reach that far.
    const int value = values[column * stride];
    if (value >= 0 && value <= 9) {
      *end++ = static_cast<char>('0' + value);
    } else {
      // Negatives and values above 9 come here; nine times -128 with blanks makes 44 bytes.
      end = std::to_chars(end, bytes_ + sizeof bytes_, value).ptr;
    }
  }
  size_ = static_cast<std::size_t>(end - bytes_);
}

}  // namespace sudoku
