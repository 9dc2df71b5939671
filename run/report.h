// The report a solve run writes: Windows-1253 text lines, cleared once and then only appended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sudoku {

class TReport {
 public:
  virtual ~TReport() = default;
  virtual void Clear() = 0;
  // An empty line is a line of its own, distinct from a line holding one blank.
  virtual void Add(std::string_view line) = 0;
};

// Keeps every line; for tests and small reports only, since a run may write millions.
class TMemoryReport final : public TReport {
 public:
  void Clear() override { lines.clear(); }
  void Add(std::string_view line) override { lines.emplace_back(line); }

  std::vector<std::string> lines;
};

// Drops every line; for runs that only want the counts.
class TNullReport final : public TReport {
 public:
  void Clear() override {}
  void Add(std::string_view) override {}
};

}  // namespace sudoku
