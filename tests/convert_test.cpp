/*
 * Checks how the text of a cell becomes a number: ParseCellText takes any 32-bit integer,
 * ParseCellValue only 0 to 9. Accepted texts are compared by value. Refused ones must throw
 * EConvertError with the exact message, which quotes the text and tells a malformed integer from
 * one outside the range of a cell.
 */
#include <gtest/gtest.h>

#include "run/convert.h"

namespace sudoku {
namespace {

struct Accepted {
  const char* text;
  std::int32_t value;
};

TEST(ParseCellText, AcceptsTheIntegerForms) {
  // The sign stands before the prefix, so "-$10" is -16. "-$80000000" stays INT32_MIN, because its
  // negation does not fit in 32 bits.
  const Accepted table[] = {
      {"7", 7},
      {" 7", 7},
      {"+7", 7},
      {"07", 7},
      {"$7", 7},
      {"x7", 7},
      {"X7", 7},
      {"0x7", 7},
      {"0X7", 7},
      {"-0", 0},
      {"0", 0},
      {"   -12", -12},
      {"$ff", 255},
      {"-$10", -16},
      {"0000000000000000000009", 9},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"$FFFFFFFF", -1},  // 32 bits read as signed
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"$000000000000000F", 15},  // leading zeros are not significant
  };
  for (const auto& c : table) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(ParseCellText(c.text), c.value);
  }
}

TEST(ParseCellText, RefusesWhatIsNotAnInteger) {
  // Blanks pass only in front: " 7" is accepted above, "7 " and "- 7" are not.
  const char* table[] = {
      "",    " ",          "+",          "$",           "0x",
      "7 ",  "- 7",        "7a",         "3.0",         "\t7",
      "+-7", "--7",        "x",          "$G",          "0x7g",
      "1e3", "7\n",        "$1 ",        "٧",           "0b1",
      "7,",  "$100000000", "2147483648", "-2147483649", "99999999999999999999",
  };
  for (const char* text : table) {
    SCOPED_TRACE(std::string("text \"") + text + "\"");
    try {
      ParseCellText(text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(ParseCellValue, RefusesIntegersOutsideACell) {
  // Each of these converts as an integer ("0x10" is 16, "$FFFFFFFF" is -1), so it is the range
  // that refuses them.
  const char* table[] = {"12", "-1", "0x10", "10", "$FFFFFFFF", "2147483647", "-0x1"};
  for (const char* text : table) {
    SCOPED_TRACE(text);
    try {
      ParseCellValue(text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid cell value (0 to 9)");
    }
  }
  EXPECT_EQ(ParseCellValue(" 9"), 9);
  EXPECT_EQ(ParseCellValue("-0"), 0);
  EXPECT_EQ(ParseCellValue("$9"), 9);
}

TEST(ParseCellValue, NotAnIntegerKeepsItsOwnMessage) {
  try {
    ParseCellValue("a");
    ADD_FAILURE() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'a' is not a valid integer value");
  }
}

TEST(EConvertError, MessageKeepsATextWithNulBytes) {
  // The length 3 keeps the NUL and the 'x'; without it the string would end after "7", a valid
  // integer.
  const std::string text("7\0x", 3);
  // The unary plus turns each lambda into a function pointer, so both have the one type that the
  // list needs.
  for (auto* parse : {+[](std::string_view t) { return ParseCellText(t); },
                      +[](std::string_view t) { return std::int32_t{ParseCellValue(t)}; }}) {
    try {
      parse(text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace sudoku
