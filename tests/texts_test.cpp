/*
 * Checks the report's fixed texts against their Greek, and the code page's conversion against
 * iconv. The Greek written here goes through ToCp1253 and must give the bytes held. In the other
 * direction each single byte goes through ToUtf8, and both AppendUtf8 and the Windows1253 entry
 * must agree with the result.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "run/texts.h"
#include "run/windows1253.h"
#include "tests/support/encoding.h"

namespace sudoku {
namespace {

using test::ToCp1253;

// bytes is the length in the code page, one byte a letter: "ΑΠΑΙΤΕΙΤΑΙ" has 10, where its UTF-8
// has 20.
struct FixedText {
  std::string_view held;
  const char* greek;  // as the report shows it
  std::size_t bytes;
};

TEST(FixedTexts, AreTheWindows1253BytesOfTheirGreek) {
  const FixedText table[] = {
      {texts::kStart, "ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ", 14},
      {texts::kSeparator, " ", 1},
      {texts::kGivens, "ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : ", 31},
      {texts::kWithBasic, "ΜΕ ΤΗ ΒΑΣΙΚΗ ΤΕΧΝΙΚΗ", 20},
      {texts::kFilled, "ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : ", 24},
      {texts::kRequired, "ΑΠΑΙΤΕΙΤΑΙ", 10},
      {texts::kEnhancedNeeded, "ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ !", 20},
      {texts::kThreeBlanks, "   ", 3},
      {texts::kTheEnhanced, "Η ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ", 20},
      {texts::kFoundMany, "ΕΝΤΟΠΙΣΕ ΠΟΛΛΕΣ", 15},
      {texts::kDifferentSolutions, "ΔΙΑΦΟΡΕΤΙΚΕΣ ΛΥΣΕΙΣ.", 20},
      {texts::kEmpty, "", 0},
      {texts::kSolutions, "ΠΛΗΘΟΣ ΛΥΣΕΩΝ : ", 16},
      {texts::kEnd, "ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ", 15},
      {texts::kStepOpen, "-- ", 3},
      {texts::kStepClose, " --", 3},
      {texts::kSolutionOpen, "ΛΥΣΗ ", 5},
      {texts::kSolutionClose, " :", 2},
      {texts::kInterrupted, "ΔΙΑΚΟΠΗ ΑΝΑΖΗΤΗΣΗΣ", 18},
      {texts::kShownOpen, "ΕΜΦΑΝΙΖΟΝΤΑΙ ΟΙ ΠΡΩΤΕΣ ", 23},
      {texts::kShownClose, " ΛΥΣΕΙΣ", 7},
      {texts::kLimitReached, "ΕΠΙΤΕΥΧΘΗΚΕ ΤΟ ΟΡΙΟ ΛΥΣΕΩΝ", 26},
  };
  for (const auto& text : table) {
    SCOPED_TRACE(text.greek);
    EXPECT_EQ(text.held, ToCp1253(text.greek));
    // A space missing from both the text and its Greek would pass the comparison above; the count
    // still catches it.
    EXPECT_EQ(text.held.size(), text.bytes);
  }
}

TEST(FixedTexts, StartLineBytes) {
  // Spelled as bytes, so that this check does not depend on the converter.
  EXPECT_EQ(texts::kStart, "\xD3\xCF\xD5\xCD\xD4\xCF\xCA\xCF\xD5\x20\xC1\xD1\xD7\xC7");
  EXPECT_EQ(texts::kSolutionOpen, "\xCB\xD5\xD3\xC7\x20");
}

// Each byte's UTF-8 form is iconv's; a byte the code page leaves unassigned becomes U+FFFD.
TEST(Windows1253, EveryByteAsIconvConvertsIt) {
  const std::string replacement = "\xEF\xBF\xBD";
  int assigned = 0;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string byte(1, static_cast<char>(code));
    std::string expected;
    try {
      // ToUtf8 throws for a byte without a character, so assigned counts only the bytes that
      // convert.
      expected = test::ToUtf8(byte);
      ++assigned;
    } catch (const std::runtime_error&) {
      expected = replacement;
    }
    // The "x" already there shows that AppendUtf8 adds to the string and does not replace it.
    std::string utf8 = "x";
    AppendUtf8(utf8, byte);
    EXPECT_EQ(utf8, "x" + expected);
    const TCodePageChar& entry = Windows1253()[static_cast<std::size_t>(code)];
    // The length is passed because byte 0 converts to a NUL, where a plain C string would end.
    EXPECT_EQ(std::string(entry.utf8, entry.utf8Length), expected);
  }
  // Were iconv to refuse every byte, each would merely be expected as U+FFFD; the count of 239
  // rules that out.
  EXPECT_EQ(assigned, 256 - 17);  // Windows-1253 leaves 17 bytes unassigned
  std::string line;
  AppendUtf8(line, texts::kGivens);
  EXPECT_EQ(line, "ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : ");
}

}  // namespace
}  // namespace sudoku
