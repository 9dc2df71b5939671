// The ready-made puzzles of the preset buttons, in the order of their captions.
#pragma once

#include <span>
#include <string_view>

namespace sudoku {

struct TPreset {
  std::string_view caption;  // as on the button, e.g. "10 1"
  std::string_view digits;   // 81 digits row by row, 0 for an empty cell
};

std::span<const TPreset> Presets();

// nullptr when no preset has that caption.
const TPreset* FindPreset(std::string_view caption);

}  // namespace sudoku
