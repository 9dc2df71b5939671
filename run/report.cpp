#include "run/report.h"

#include <charconv>

#include "run/texts.h"

namespace sudoku {

void TReport::AddSolution(const TBoard& solution, std::int64_t number) {
  Add(texts::kSeparator);
  char header[48];
  char* end = header;
  for (const char ch : texts::kSolutionOpen) *end++ = ch;
  end = std::to_chars(end, header + sizeof header, number).ptr;
  for (const char ch : texts::kSolutionClose) *end++ = ch;
  Add(std::string_view(header, static_cast<std::size_t>(end - header)));
  for (std::size_t row = 0; row < 9; ++row) Add(GridRowLine(&solution[9 * row]));
}

std::string GridRowLine(const std::int8_t* values, int stride) {
  std::string line;
  line.reserve(17);
  for (int column = 0; column < 9; ++column) {
    if (column > 0) line += ' ';
    const int value = values[column * stride];
    if (value >= 0 && value <= 9) {
      line += static_cast<char>('0' + value);
    } else {
      char digits[8];
      line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
  }
  return line;
}

}  // namespace sudoku
