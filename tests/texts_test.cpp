#include <gtest/gtest.h>

#include "run/texts.h"
#include "tests/support/greek.h"

namespace sudoku {
namespace {

using test::ToCp1253;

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
  };
  for (const auto& text : table) {
    SCOPED_TRACE(text.greek);
    EXPECT_EQ(text.held, ToCp1253(text.greek));
    EXPECT_EQ(text.held.size(), text.bytes);
  }
}

TEST(FixedTexts, StartLineBytes) {
  EXPECT_EQ(texts::kStart, "\xD3\xCF\xD5\xCD\xD4\xCF\xCA\xCF\xD5\x20\xC1\xD1\xD7\xC7");
  EXPECT_EQ(texts::kSolutionOpen, "\xCB\xD5\xD3\xC7\x20");
}

}  // namespace
}  // namespace sudoku
