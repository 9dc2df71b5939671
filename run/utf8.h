// UTF-8 as the input's text is read: a character's bytes, and the characters a message may show
// as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace sudoku {

// Editors on Windows start UTF-8 files with it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The bytes of the UTF-8 character that starts text, or 0 when none does: no overlong forms, no
// surrogates, nothing past U+10FFFF.
std::size_t Utf8Sequence(std::string_view text);

// The same for a character a message may show as it is: 0 for a C1 control (U+0080 to U+009F),
// which would reach a terminal as a control.
std::size_t PrintableUtf8Length(std::string_view text);

}  // namespace sudoku
