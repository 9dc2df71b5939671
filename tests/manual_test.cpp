// The manual pages of sudoku-report and of the window program against their --help: the same
// options and exit statuses, so that neither can change without the other.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

const std::regex kOption(R"((^|[\s,"(])(--?[a-z][a-z0-9-]*))");

// Every option name in a piece of text.
Names OptionsIn(const std::string& text) {
  Names names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kOption);
       it != std::sregex_iterator(); ++it) {
    names.insert((*it)[2]);
  }
  return names;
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
  std::string plain = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
  plain = std::regex_replace(plain, std::regex(R"(\\f[BIRP])"), "");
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

TEST_P(Manual, ExplainsEveryExitStatusOfTheHelp) {
  const std::string help = Help(GetParam());
  const std::size_t from = help.find("Exit status:");
  ASSERT_NE(from, std::string::npos);
  Names statuses;
  const std::regex number(R"(\b\d+\b)");
  const std::string sentence = help.substr(from);
  for (auto it = std::sregex_iterator(sentence.begin(), sentence.end(), number);
       it != std::sregex_iterator(); ++it) {
    statuses.insert(it->str());
  }
  ASSERT_TRUE(statuses.contains("0") && statuses.contains("2")) << "help not read";

  Names manual;
  for (const std::string& tag : ItemTags(ManualLines(GetParam()), "EXIT STATUS")) {
    manual.insert(tag.substr(tag.find(' ') + 1));
  }
  for (const std::string& status : statuses) {
    EXPECT_TRUE(manual.contains(status)) << "exit status " << status << " not in the manual";
  }
}

}  // namespace
}  // namespace sudoku
