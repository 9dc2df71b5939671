// The manual pages of sudoku-report and of the window program against their --help: the same
// options and exit statuses, so that neither can change without the other; the library's page
// against its header: every function and every error code.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program.h"

namespace sudoku {
namespace {

using Names = std::set<std::string>;

struct TPage {
  const char* program;
  const char* manual;  // as installed, from the build
};

const TPage kPages[] = {
    {SUDOKU_REPORT_PATH, SUDOKU_MANUAL_PATH},
#ifdef SUDOKU_WINDOW_PATH
    {SUDOKU_WINDOW_PATH, SUDOKU_WINDOW_MANUAL_PATH},
#endif
};

// The page's name, where test names show the parameter.
void PrintTo(const TPage& page, std::ostream* out) {
  const std::string path = page.manual;
  *out << path.substr(path.rfind('/') + 1);
}

// Plain string scanning, no std::regex: gcc 12 warns (-Wmaybe-uninitialized) inside libstdc++'s
// regex code in the sanitizer build, where warnings are errors.
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Every option name in a piece of text: a dash or two and a lowercase name, at the start or after
// a blank, a comma, a quote or a parenthesis.
Names OptionsIn(const std::string& text) {
  Names names;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '-') continue;
    if (i > 0 && std::string_view(" \t\n,\"(").find(text[i - 1]) == std::string_view::npos)
      continue;
    std::size_t end = i + 1;
    if (end < text.size() && text[end] == '-') ++end;
    if (end == text.size() || !IsLower(text[end])) continue;
    while (end < text.size() && (IsLower(text[end]) || IsDigit(text[end]) || text[end] == '-')) {
      ++end;
    }
    names.insert(text.substr(i, end - i));
    i = end - 1;
  }
  return names;
}

// Every whole number in a piece of text, as written.
Names NumbersIn(const std::string& text) {
  const auto inWord = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  Names numbers;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i;
    while (end < text.size() && inWord(text[end])) ++end;
    if (end == i) {
      ++i;
      continue;
    }
    const std::string word = text.substr(i, end - i);
    if (word.find_first_not_of("0123456789") == std::string::npos) numbers.insert(word);
    i = end;
  }
  return numbers;
}

// The text with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The page as plain text, line by line: roff's escaped hyphens and font changes undone.
std::vector<std::string> ManualLines(const TPage& page) {
  std::ifstream in(page.manual);
  std::stringstream text;
  text << in.rdbuf();
  std::string plain = Replaced(text.str(), "\\-", "-");
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) plain = Replaced(plain, font, "");
  return Lines(plain);
}

// The tags of the .TP items of one section (".SH NAME"): the line after each .TP.
std::vector<std::string> ItemTags(const std::vector<std::string>& page,
                                  const std::string& section) {
  std::vector<std::string> tags;
  bool inSection = false;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i].starts_with(".SH ")) inSection = page[i] == ".SH " + section;
    if (inSection && page[i] == ".TP" && i + 1 < page.size()) tags.push_back(page[i + 1]);
  }
  return tags;
}

// Every word of the text that starts with prefix (letters, digits and '_').
Names WordsStartingWith(const std::string& text, const std::string& prefix) {
  const auto inWord = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  Names words;
  for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
    std::size_t end = at;
    while (end < text.size() && inWord(text[end])) ++end;
    if (at == 0 || !inWord(text[at - 1])) words.insert(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The window program answers --help before it looks for a display.
std::string Help(const TPage& page) {
  const auto help = test::RunProgram(page.program, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  return help.out;
}

class Manual : public testing::TestWithParam<TPage> {};

INSTANTIATE_TEST_SUITE_P(Pages, Manual, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<TPage>& page) {
                           return std::string(page.param.manual).ends_with("sudoku.1")
                                      ? "sudoku"
                                      : "sudoku_report";
                         });

TEST_P(Manual, ListsExactlyTheOptionsOfTheHelp) {
  // The help's option lines start with two blanks and a dash; its first column names them.
  Names help;
  for (const std::string& line : Lines(Help(GetParam()))) {
    if (!line.starts_with("  -")) continue;
    const Names names = OptionsIn(line.substr(0, line.find("  ", 2)));
    help.insert(names.begin(), names.end());
  }
  ASSERT_TRUE(help.contains("--help") && help.contains("--version")) << "help not read";

  Names manual;
  for (const std::string& tag : ItemTags(ManualLines(GetParam()), "OPTIONS")) {
    const Names names = OptionsIn(tag);
    manual.insert(names.begin(), names.end());
  }
  EXPECT_EQ(manual, help);
}

TEST_P(Manual, ExplainsExactlyTheExitStatusesOfTheHelp) {
  const std::string help = Help(GetParam());
  const std::size_t from = help.find("Exit status:");
  ASSERT_NE(from, std::string::npos);
  const Names statuses = NumbersIn(help.substr(from));
  ASSERT_TRUE(statuses.contains("0") && statuses.contains("2")) << "help not read";

  Names manual;
  for (const std::string& tag : ItemTags(ManualLines(GetParam()), "EXIT STATUS")) {
    manual.insert(tag.substr(tag.find(' ') + 1));
  }
  for (const std::string& status : statuses) {
    EXPECT_TRUE(manual.contains(status)) << "exit status " << status << " not in the manual";
  }
  for (const std::string& status : manual) {
    EXPECT_TRUE(statuses.contains(status)) << "exit status " << status << " not in the help";
  }
}

TEST(LibraryManual, DescribesEveryFunctionAndErrorOfTheHeader) {
  std::ifstream in(SUDOKU_HEADER_PATH);
  std::stringstream header;
  header << in.rdbuf();
  // An exported function: the name before the first parenthesis after the export mark.
  Names functions;
  for (const std::string& piece : Lines(Replaced(header.str(), "SUDOKU_SOLVER_API", "\n@"))) {
    const std::size_t open = piece.find('(');
    if (!piece.starts_with("@") || open == std::string::npos) continue;
    const std::size_t from = piece.find_last_of(" *", open) + 1;
    if (piece.compare(from, 7, "sudoku_") == 0) functions.insert(piece.substr(from, open - from));
  }
  ASSERT_TRUE(functions.contains("sudoku_count") && functions.contains("sudoku_version"))
      << "header not read";
  Names errors = WordsStartingWith(header.str(), "SUDOKU_ERR_");
  errors.erase("SUDOKU_ERR_");  // the comment that names them all
  ASSERT_TRUE(errors.contains("SUDOKU_ERR_CELL")) << "header not read";

  const std::vector<std::string> page = ManualLines({"", SUDOKU_LIBRARY_MANUAL_PATH});
  Names described;
  for (const std::string& tag : ItemTags(page, "DESCRIPTION")) {
    for (const std::string& name : WordsStartingWith(tag, "sudoku_")) described.insert(name);
  }
  Names explained;
  for (const std::string& tag : ItemTags(page, "ERRORS")) {
    for (const std::string& name : WordsStartingWith(tag, "SUDOKU_ERR_")) explained.insert(name);
  }
  EXPECT_EQ(described, functions);
  EXPECT_EQ(explained, errors);
}

}  // namespace
}  // namespace sudoku
