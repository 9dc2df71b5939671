// The fixed texts of the report, as Windows-1253 bytes (Greek capitals are 0xC1..0xD9).
#pragma once

#include <string_view>

namespace sudoku::texts {

// "ΣΟΥΝΤΟΚΟΥ ΑΡΧΗ"
inline constexpr std::string_view kStart = "\xd3\xcf\xd5\xcd\xd4\xcf\xca\xcf\xd5 \xc1\xd1\xd7\xc7";
inline constexpr std::string_view kSeparator = " ";
// "ΑΡΧΙΚΑ ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : "
inline constexpr std::string_view kGivens =
    "\xc1\xd1\xd7\xc9\xca\xc1 \xd3\xd5\xcc\xd0\xcb\xc7\xd1\xd9\xcc\xc5\xcd\xcf\xc9 "
    "\xc1\xd1\xc9\xc8\xcc\xcf\xc9 : ";
// "ΜΕ ΤΗ ΒΑΣΙΚΗ ΤΕΧΝΙΚΗ"
inline constexpr std::string_view kWithBasic =
    "\xcc\xc5 \xd4\xc7 \xc2\xc1\xd3\xc9\xca\xc7 \xd4\xc5\xd7\xcd\xc9\xca\xc7";
// "ΣΥΜΠΛΗΡΩΜΕΝΟΙ ΑΡΙΘΜΟΙ : "
inline constexpr std::string_view kFilled =
    "\xd3\xd5\xcc\xd0\xcb\xc7\xd1\xd9\xcc\xc5\xcd\xcf\xc9 \xc1\xd1\xc9\xc8\xcc\xcf\xc9 : ";
// "ΑΠΑΙΤΕΙΤΑΙ"
inline constexpr std::string_view kRequired = "\xc1\xd0\xc1\xc9\xd4\xc5\xc9\xd4\xc1\xc9";
// "ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ !"
inline constexpr std::string_view kEnhancedNeeded =
    "\xc5\xcd\xc9\xd3\xd7\xd5\xcc\xc5\xcd\xc7 \xd4\xc5\xd7\xcd\xc9\xca\xc7 !";
inline constexpr std::string_view kThreeBlanks = "   ";
// "Η ΕΝΙΣΧΥΜΕΝΗ ΤΕΧΝΙΚΗ"
inline constexpr std::string_view kTheEnhanced =
    "\xc7 \xc5\xcd\xc9\xd3\xd7\xd5\xcc\xc5\xcd\xc7 \xd4\xc5\xd7\xcd\xc9\xca\xc7";
// "ΕΝΤΟΠΙΣΕ ΠΟΛΛΕΣ"
inline constexpr std::string_view kFoundMany =
    "\xc5\xcd\xd4\xcf\xd0\xc9\xd3\xc5 \xd0\xcf\xcb\xcb\xc5\xd3";
// "ΔΙΑΦΟΡΕΤΙΚΕΣ ΛΥΣΕΙΣ."
inline constexpr std::string_view kDifferentSolutions =
    "\xc4\xc9\xc1\xd6\xcf\xd1\xc5\xd4\xc9\xca\xc5\xd3 \xcb\xd5\xd3\xc5\xc9\xd3.";
inline constexpr std::string_view kEmpty = "";
// "ΠΛΗΘΟΣ ΛΥΣΕΩΝ : "
inline constexpr std::string_view kSolutions =
    "\xd0\xcb\xc7\xc8\xcf\xd3 \xcb\xd5\xd3\xc5\xd9\xcd : ";
// "ΣΟΥΝΤΟΚΟΥ ΤΕΛΟΣ"
inline constexpr std::string_view kEnd =
    "\xd3\xcf\xd5\xcd\xd4\xcf\xca\xcf\xd5 \xd4\xc5\xcb\xcf\xd3";
inline constexpr std::string_view kStepOpen = "-- ";
inline constexpr std::string_view kStepClose = " --";
// "ΛΥΣΗ "
inline constexpr std::string_view kSolutionOpen = "\xcb\xd5\xd3\xc7 ";
inline constexpr std::string_view kSolutionClose = " :";

// Lines of a search that was stopped or printed fewer blocks than it counted.
// "ΔΙΑΚΟΠΗ ΑΝΑΖΗΤΗΣΗΣ"
inline constexpr std::string_view kInterrupted =
    "\xc4\xc9\xc1\xca\xcf\xd0\xc7 \xc1\xcd\xc1\xc6\xc7\xd4\xc7\xd3\xc7\xd3";
// "ΕΜΦΑΝΙΖΟΝΤΑΙ ΟΙ ΠΡΩΤΕΣ "
inline constexpr std::string_view kShownOpen =
    "\xc5\xcc\xd6\xc1\xcd\xc9\xc6\xcf\xcd\xd4\xc1\xc9 \xcf\xc9 \xd0\xd1\xd9\xd4\xc5\xd3 ";
// " ΛΥΣΕΙΣ"
inline constexpr std::string_view kShownClose = " \xcb\xd5\xd3\xc5\xc9\xd3";
// The line of a search that ended at the limit of solutions asked for, in place of the stop line.
// "ΕΠΙΤΕΥΧΘΗΚΕ ΤΟ ΟΡΙΟ ΛΥΣΕΩΝ"
inline constexpr std::string_view kLimitReached =
    "\xc5\xd0\xc9\xd4\xc5\xd5\xd7\xc8\xc7\xca\xc5 \xd4\xcf \xcf\xd1\xc9\xcf "
    "\xcb\xd5\xd3\xc5\xd9\xcd";

}  // namespace sudoku::texts
