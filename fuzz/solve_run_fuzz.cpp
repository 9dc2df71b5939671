// A whole solve run on 81 arbitrary cell texts and arbitrary options.
//
// Input: the first byte holds the options (bit 0 showBasicSteps, bit 1 runEnhanced, bit 2
// runBasic, so '6' is the window's default); the rest is the cell texts, separated by commas,
// missing ones empty, any past the 81st ignored.
//
// The run must never crash. It either clears the report once and writes it from the start line
// to the end line, or throws EConvertError for the first text that is not a cell value without
// touching the report. A print cap and a watchdog bound every run to a few milliseconds.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/watchdog.h"
#include "run/convert.h"
#include "run/solve_run.h"
#include "run/texts.h"

namespace {

using namespace std::chrono_literals;
using sudoku::EConvertError;

// Records what the run does to the report.
class TRecordingReport final : public sudoku::TReport {
 public:
  void Clear() override {
    ++clears;
    FUZZ_CHECK(lines.empty(), "Clear after Add");
  }
  void Add(std::string_view line) override {
    FUZZ_CHECK(clears == 1, "Add before Clear");
    lines.emplace_back(line);
  }

  int clears = 0;
  std::vector<std::string> lines;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const sudoku::TRunOptions options{.showBasicSteps = (flags & 1) != 0,
                                    .runEnhanced = (flags & 2) != 0,
                                    .runBasic = (flags & 4) != 0};
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::array<std::string, 81> cells;
  std::size_t from = 0;
  for (std::size_t k = 0; k < 81 && from <= rest.size(); ++k) {
    const std::size_t comma = std::min(rest.find(',', from), rest.size());
    cells[k] = rest.substr(from, comma - from);
    from = comma + 1;
  }

  // The message the run must fail with: that of the first cell that is not a value.
  std::string firstError;
  for (const std::string& text : cells) {
    try {
      sudoku::ParseCellValue(text);
    } catch (const EConvertError& error) {
      firstError = error.Message();
      break;
    }
  }

  TRecordingReport report;
  auto& watchdog = sudoku::fuzz::TWatchdog::Instance();
  std::atomic<bool>& stop = watchdog.Arm(5ms);
  try {
    sudoku::SolveRun(cells, options, report,
                     sudoku::TSearchLimits{.maxPrinted = 20, .stop = &stop});
    watchdog.Disarm();
    FUZZ_CHECK(firstError.empty(), "a run past a text that is not a cell value: " + firstError);
    FUZZ_CHECK(report.clears == 1, "the report was not cleared");
    FUZZ_CHECK(report.lines.size() >= 5, "a report too short");
    FUZZ_CHECK(report.lines.front() == sudoku::texts::kStart, report.lines.front());
    FUZZ_CHECK(report.lines.back() == sudoku::texts::kEnd, report.lines.back());
  } catch (const EConvertError& error) {
    watchdog.Disarm();
    FUZZ_CHECK(report.clears == 0 && report.lines.empty(), "the report was touched");
    FUZZ_CHECK(error.Message() == firstError, error.Message() + " instead of " + firstError);
  }
  return 0;
}
