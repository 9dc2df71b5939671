#include "run/presets.h"

#include <array>

namespace sudoku {
namespace {

constexpr std::array<TPreset, 19> kPresets = {{
    {"10 1", "000000000000000000000000000000000000000000000000000000000000000000000000000000000"},
}};

}  // namespace

std::span<const TPreset> Presets() { return kPresets; }

const TPreset* FindPreset(std::string_view caption) {
  for (const TPreset& preset : kPresets) {
    if (preset.caption == caption) return &preset;
  }
  return nullptr;
}

}  // namespace sudoku
