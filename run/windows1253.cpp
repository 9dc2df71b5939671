/*
 * Asks iconv for the UTF-8 form of each of the 256 byte values, one at a time, and keeps the
 * answers with any failure text in one table built on first use. The lookups, the refusal message
 * and the text conversion all read that one cached result, so they agree on whether the conversion
 * exists.
 */
#include "run/windows1253.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace sudoku {
namespace {

constexpr TCodePageChar kUnassigned = {u'\uFFFD', 3, {'\xEF', '\xBF', '\xBD'}};

// The code point of a UTF-8 sequence of one to three bytes.
char16_t CodePoint(const char* utf8, std::size_t length) {
  // The mask undoes sign extension where char is signed: \xE2 must read as 0xE2.
  const auto byte = [utf8](std::size_t i) { return static_cast<unsigned>(utf8[i]) & 0xFFu; };
  unsigned point = byte(0);
  if (length == 2) point = (point & 0x1Fu) << 6 | (byte(1) & 0x3Fu);
  // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC, the euro sign.
  if (length == 3) point = (point & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
  return static_cast<char16_t>(point);
}

struct TCodePage {
  std::array<TCodePageChar, 256> table;
  std::string failure;
};

// Out of line, so that the lookups that follow the first one stay cheap.
[[gnu::noinline]] TCodePage AskIconv() {
  TCodePage codePage;
  std::array<TCodePageChar, 256>& table = codePage.table;
  // Filled first, so that an early return or a byte iconv rejects leaves a valid entry.
  table.fill(kUnassigned);
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1253");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    codePage.failure = std::string("the system's iconv has no conversion from WINDOWS-1253 (") +
                       std::strerror(errno) + ")";
    return codePage;
  }
  for (std::size_t code = 0; code < table.size(); ++code) {
    char in = static_cast<char>(code);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const bool converted =
        iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    const auto length = static_cast<std::size_t>(outPtr - out);
    if (converted && length >= 1 && length <= 3) {
      TCodePageChar& entry = table[code];
      entry.utf16 = CodePoint(out, length);
      entry.utf8Length = static_cast<std::uint8_t>(length);
      for (std::size_t i = 0; i < length; ++i) entry.utf8[i] = out[i];
    }
    // Puts the descriptor back in its initial state, so that a rejected byte cannot affect the
    // next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return codePage;
}

const TCodePage& CodePage() {
  // A local static is initialized once even when several threads make the first call together.
  static const TCodePage codePage = AskIconv();
  return codePage;
}

}  // namespace

const std::array<TCodePageChar, 256>& Windows1253() {
  return CodePage().table;
}

const std::string& Windows1253Failure() {
  return CodePage().failure;
}

std::string Utf8ReportRefusal() {
  const std::string& failure = Windows1253Failure();
  return failure.empty() ? std::string() : "cannot convert the report to UTF-8: " + failure;
}

void AppendUtf8(std::string& utf8, std::string_view windows1253) {
  const auto& table = Windows1253();
  for (const char ch : windows1253) {
    const auto byte = static_cast<unsigned char>(ch);
    // ASCII bypasses the table and so survives even when iconv has no conversion.
    if (byte < 0x80) {
      utf8 += ch;  // ASCII, as it stands
    } else {
      utf8.append(table[byte].utf8, table[byte].utf8Length);
    }
  }
}

}  // namespace sudoku
