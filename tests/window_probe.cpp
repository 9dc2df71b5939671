// Measures the window while a run streams its report: the longest time the event loop goes
// without serving a 1 ms timer, and the memory of the process. Not a test; run it by hand:
//   window_probe [RUNS]          (QT_QPA_PLATFORM=offscreen, or under xvfb-run)
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/support/puzzles.h"
#include "tests/support/window.h"
#include "ui/Unit1.h"

namespace {

// 10 576 completions, so the window prints its 10 000 solution blocks and counts the rest; or
// every cell empty.
QStringList Puzzle(bool empty) {
  return sudoku::test::CellList(empty ? std::string(81, '.') : sudoku::test::kOverTheCap);
}

struct TGaps {
  qint64 longest = 0;
  int over20 = 0;
  int over50 = 0;
};

// Runs the cells as they stand; with stopAfterMs, presses the button again after that long.
TGaps Run(TForm1& form, qint64 stopAfterMs, qint64* runMs) {
  TGaps gaps;
  QElapsedTimer clock;
  QElapsedTimer sinceTick;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 gap = sinceTick.restart();
    gaps.longest = std::max(gaps.longest, gap);
    gaps.over20 += gap > 20;
    gaps.over50 += gap > 50;
  });
  sinceTick.start();
  tick.start();
  clock.start();
  form.ButtonEKKINISI->click();
  bool stopped = false;
  while (form.ButtonEKKINISI->text() == "DIAKOPI") {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (stopAfterMs > 0 && !stopped && clock.elapsed() > stopAfterMs) {
      form.ButtonEKKINISI->click();
      stopped = true;
    }
  }
  *runMs = clock.elapsed();
  tick.stop();
  return gaps;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  TForm1 form;
  ShowCentred(form);
  QApplication::processEvents();
  std::printf("RSS at start: %ld kB\n", sudoku::test::ProcessStatus("VmRSS:"));

  for (int run = 1; run <= runs + 1; ++run) {
    const bool endless = run > runs;  // last: every cell 0, stopped after three seconds
    sudoku::test::SetCellTexts(form, Puzzle(endless));
    qint64 runMs = 0;
    const TGaps gaps = Run(form, endless ? 3000 : 0, &runMs);
    std::printf(
        "%s run %d: %lld ms, %d report lines; longest stall %lld ms, stalls over 20 ms: "
        "%d, over 50 ms: %d; RSS %ld kB (peak %ld kB)\n",
        endless ? "empty grid, stopped," : "10 000 blocks,", run, static_cast<long long>(runMs),
        form.Memo1->document()->blockCount(), static_cast<long long>(gaps.longest), gaps.over20,
        gaps.over50, sudoku::test::ProcessStatus("VmRSS:"), sudoku::test::ProcessStatus("VmHWM:"));
  }
  return 0;
}
