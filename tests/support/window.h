// Helpers for the window's QtTest suites.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <span>
#include <string>
#include <vector>

#include "run/solve_run.h"
#include "ui/Unit1.h"

namespace sudoku::test {

// The window prints this many solution blocks.
inline constexpr std::int64_t kWindowCap = TForm1::kMaxPrinted;

// The lines of a memo, as UTF-8.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo);

// The report the engine writes at the window's cap, as UTF-8 (through iconv).
std::vector<std::string> EngineReport(std::span<const std::string, 81> cells,
                                      const TRunOptions& options);

// Every cell text of the window, Edit1 first.
QStringList CellTexts(const TForm1& form);
void SetCellTexts(TForm1& form, const QStringList& texts);

bool Running(const TForm1& form);

// The number a field of /proc/self/status starts with ("VmRSS:" in kB, "Threads:"); -1 if none.
long ProcessStatus(const char* field);

// Threads of this process that run a solve for a window.
int RunWorkerThreads();
// Presses the start button and waits until the run has ended; false when it did not end in time.
bool RunToEnd(TForm1& form, int timeoutMs = 120000);

}  // namespace sudoku::test
