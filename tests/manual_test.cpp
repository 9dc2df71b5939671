// The manual page of sudoku-report against its --help: the same options and exit statuses, so
// that neither can change without the other.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program.h"

namespace sudoku {
namespace {

using Names = std::set<std::string>;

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
std::vector<std::string> ManualLines() {
  std::ifstream in(SUDOKU_MANUAL_PATH);
  std::stringstream text;
  text << in.rdbuf();
  std::string page = std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
  page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
  return Lines(page);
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

std::string Help() {
  const auto help = test::RunProgram(SUDOKU_REPORT_PATH, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  return help.out;
}

TEST(Manual, ListsExactlyTheOptionsOfTheHelp) {
  // The help's option lines start with two blanks and a dash; its first column names them.
  Names help;
  for (const std::string& line : Lines(Help())) {
    if (!line.starts_with("  -")) continue;
    const Names names = OptionsIn(line.substr(0, line.find("  ", 2)));
    help.insert(names.begin(), names.end());
  }
  ASSERT_TRUE(help.contains("--help") && help.contains("--max-printed")) << "help not read";

  Names manual;
  for (const std::string& tag : ItemTags(ManualLines(), "OPTIONS")) {
    const Names names = OptionsIn(tag);
    manual.insert(names.begin(), names.end());
  }
  EXPECT_EQ(manual, help);
}

TEST(Manual, ExplainsEveryExitStatusOfTheHelp) {
  const std::string help = Help();
  const std::size_t from = help.find("Exit status:");
  ASSERT_NE(from, std::string::npos);
  Names statuses;
  const std::regex number(R"(\b\d+\b)");
  const std::string sentence = help.substr(from);
  for (auto it = std::sregex_iterator(sentence.begin(), sentence.end(), number);
       it != std::sregex_iterator(); ++it) {
    statuses.insert(it->str());
  }
  ASSERT_TRUE(statuses.contains("130")) << "help not read";

  Names manual;
  for (const std::string& tag : ItemTags(ManualLines(), "EXIT STATUS")) {
    manual.insert(tag.substr(tag.find(' ') + 1));
  }
  for (const std::string& status : statuses) {
    EXPECT_TRUE(manual.contains(status)) << "exit status " << status << " not in the manual";
  }
}

}  // namespace
}  // namespace sudoku
