// The report a solve run writes: Windows-1253 text lines, cleared once and then only appended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solver/board.h"

namespace sudoku {

class TReport {
 public:
  virtual ~TReport() = default;
  virtual void Clear() = 0;
  // An empty line is a line of its own, distinct from a line holding one blank.
  virtual void Add(std::string_view line) = 0;
  // A solution block: a blank, "ΛΥΣΗ <number> :" and the nine rows of the solution. Adds the
  // eleven lines one by one; a report that writes bytes may put the block together faster.
  virtual void AddSolution(const TBoard& solution, std::int64_t number);
  // True when every line is dropped, so that a run need not put its grids into lines.
  virtual bool Drops() const { return false; }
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
  void AddSolution(const TBoard&, std::int64_t) override {}
  bool Drops() const override { return true; }
};

// Nine values joined by single blanks, each as a signed decimal.
std::string GridRowLine(const std::int8_t* values, int stride = 1);

// The same line without the heap, for a printout per placement or per puzzle.
class TGridRowLine {
 public:
  explicit TGridRowLine(const std::int8_t* values, int stride = 1);
  operator std::string_view() const { return {bytes_, size_}; }

 private:
  char bytes_[48];  // nine values of at most four characters and eight blanks
  std::size_t size_;
};

}  // namespace sudoku
