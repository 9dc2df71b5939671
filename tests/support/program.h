// Runs a program of the build with given arguments and input, as a shell would.
#pragma once

#include <string>
#include <vector>

namespace sudoku::test {

struct TProgramResult {
  int exitStatus = -1;  // the exit code, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

TProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                          const std::string& input = {});

// A file in a fresh temporary folder, removed with the folder at exit.
std::string TempFile(const std::string& name, const std::string& content);

}  // namespace sudoku::test
