// Measures the window while a run streams its report: the longest time the event loop goes
// without serving a 1 ms timer, and the memory of the process; or, with --long-text, what a
// cell text of some megabytes costs: setting it, painting it, and the error box when a run
// refuses it, against the box that quotes the whole text. Not a test; run it by hand:
//   window_probe [RUNS]          (QT_QPA_PLATFORM=offscreen, or under xvfb-run)
//   window_probe --long-text
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "run/convert.h"
#include "tests/support/puzzles.h"
#include "tests/support/window.h"
#include "ui/Unit1.h"
#include "ui/window_text.h"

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

// Milliseconds from the action to a message box on the screen, which is then closed.
qint64 BoxUpAfter(const std::function<void()>& action, QSize* size) {
  const auto boxes = sudoku::test::AnswerMessageBoxes(action);
  if (boxes.empty()) return -1;
  *size = boxes.front().size;
  return boxes.front().afterMs;
}

void LongText(TForm1& form) {
  for (const qsizetype bytes :
       {qsizetype{20} << 10, qsizetype{200} << 10, qsizetype{2} << 20, qsizetype{10} << 20}) {
    QString text;
    while (text.size() < bytes) text += "1234567890";
    QElapsedTimer clock;
    clock.start();
    form.Edit[0]->setText(text);
    const qint64 setMs = clock.restart();
    form.Edit[0]->repaint();
    const qint64 paintMs = clock.restart();
    QSize size;
    const qint64 boxMs = BoxUpAfter([&form] { form.ButtonEKKINISI->click(); }, &size);
    std::printf("%7lld kB: set %5lld ms, painted %5lld ms; error box up after %4lld ms, %d x %d",
                static_cast<long long>(bytes >> 10), static_cast<long long>(setMs),
                static_cast<long long>(paintMs), static_cast<long long>(boxMs), size.width(),
                size.height());
    // The box as it was, quoting the whole text; past a few hundred kB it takes minutes.
    if (bytes <= (qsizetype{200} << 10)) {
      const QString whole =
          sudoku::ErrorBoxText(QStringLiteral("'%1' is not a valid integer value").arg(text));
      const qint64 oldMs = BoxUpAfter(
          [&form, &whole] {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("sudoku"), whole, QMessageBox::Ok,
                            &form);
            box.exec();
          },
          &size);
      std::printf("; quoting it whole: %lld ms, %d x %d", static_cast<long long>(oldMs),
                  size.width(), size.height());
    }
    std::printf("; RSS %ld kB\n", sudoku::test::ProcessStatus("VmRSS:"));
    form.Edit[0]->setText(QStringLiteral("0"));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (QCoreApplication::arguments().contains(QStringLiteral("--long-text"))) {
    TForm1 form;
    ShowCentred(form);
    QApplication::processEvents();
    LongText(form);
    return 0;
  }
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
