// The report saved from the window, byte for byte as sudoku-report writes it, and the failures
// that leave an older file whole; and the error box for a cell text of any length.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

#include "tests/support/encoding.h"
#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "tests/support/window.h"
#include "ui/Unit1.h"
#include "ui/window_text.h"

using namespace sudoku;
using namespace sudoku::test;

namespace {

const std::string kProgram = SUDOKU_REPORT_PATH;

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Runs as another user for its lifetime, when the test runs as root, whom no folder's mode stops;
// the real user stays root, so that the end of the scope can switch back.
class TAsNobody {
 public:
  TAsNobody() {
    if (geteuid() == 0) switched_ = seteuid(65534) == 0;
  }
  ~TAsNobody() {
    if (switched_) (void)seteuid(0);
  }
  bool Denied() const { return geteuid() != 0; }

 private:
  bool switched_ = false;
};

// Files may grow to this many bytes for its lifetime, as on a disk that is nearly full; past it
// a write fails with EFBIG instead of raising SIGXFSZ.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace

class TReportTest : public TWindowSuite {
  Q_OBJECT

 private slots:
  void savedReportIsTheCommandLineReport_data();
  void savedReportIsTheCommandLineReport();
  void everyCharacterOfTheCodePageRoundTrips();
  void aCharacterTheCodePageLacksSavesNothing();
  void failedSaveLeavesTheOlderFileWhole_data();
  void failedSaveLeavesTheOlderFileWhole();
  void saveRefusesAPipe();
  void saveDialogOffersBothEncodings();
  void shortenQuotedText_data();
  void shortenQuotedText();
  void hugeCellTextGetsAShortErrorBoxAtOnce();

 private:
  void SetUp() override;
  void SolvePreset(const char* caption);

  std::unique_ptr<QTemporaryDir> dir_;
};

void TReportTest::SetUp() {
  dir_ = std::make_unique<QTemporaryDir>();
}

void TReportTest::SolvePreset(const char* caption) {
  for (const auto& [number, presetCaption] : kPresetLoaders) {
    if (QString(presetCaption) == caption) {
      form_->Button[static_cast<std::size_t>(number - 1)]->click();
    }
  }
  QVERIFY(RunToEnd(*form_));
}

void TReportTest::savedReportIsTheCommandLineReport_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("options");  // of sudoku-report, and the check boxes to match
  QTest::addColumn<bool>("windows1253");
  const char* rows[][2] = {
      {"10 1", ""}, {"24 2", "--steps"}, {"11 1", "--no-basic"}, {"10 4", "--no-enhanced"}};
  for (const auto& [caption, options] : rows) {
    for (const bool windows1253 : {false, true}) {
      const QByteArray tag =
          QByteArray(caption) + " " + options + (windows1253 ? ", windows-1253" : ", utf-8");
      QTest::newRow(tag.constData()) << caption << options << windows1253;
    }
  }
}

void TReportTest::savedReportIsTheCommandLineReport() {
  QFETCH(QString, caption);
  QFETCH(QString, options);
  QFETCH(bool, windows1253);
  form_->CheckBox[0]->setChecked(options == "--steps");
  form_->CheckBox[1]->setChecked(options != "--no-enhanced");
  form_->CheckBox[2]->setChecked(options != "--no-basic");
  SolvePreset(qPrintable(caption));

  std::vector<std::string> args = {"--preset",      caption.toStdString(),
                                   "--max-printed", std::to_string(TForm1::kMaxPrinted),
                                   "--encoding",    windows1253 ? "windows-1253" : "utf-8"};
  if (!options.isEmpty()) args.push_back(options.toStdString());
  const TProgramResult program = RunProgram(kProgram, args);
  QCOMPARE(program.exitStatus, 0);
  QVERIFY(program.out.size() > 100);

  const QString path = dir_->filePath("report.txt");
  QVERIFY(
      form_->SaveReport(path, windows1253 ? TReportEncoding::Windows1253 : TReportEncoding::Utf8));
  QCOMPARE(Read(path), QByteArray::fromStdString(program.out));
}

// Each character that the code page has goes back to its own byte.
void TReportTest::everyCharacterOfTheCodePageRoundTrips() {
  std::string bytes;
  QString line;
  for (int code = 0x20; code < 0x100; ++code) {
    const std::string byte(1, static_cast<char>(code));
    try {
      line += QString::fromStdString(ToUtf8(byte));  // iconv, not the program's table
    } catch (const std::runtime_error&) {
      continue;  // not in Windows-1253
    }
    bytes += byte;
  }
  QVERIFY(bytes.size() > 200);
  form_->Memo1->setPlainText(line + "\n\t" + line);
  const QString path = dir_->filePath("all.txt");
  QVERIFY(form_->SaveReport(path, TReportEncoding::Windows1253));
  QCOMPARE(Read(path), QByteArray::fromStdString(bytes + "\n\t" + bytes + "\n"));
  QVERIFY(form_->SaveReport(path, TReportEncoding::Utf8));
  QCOMPARE(Read(path), (line + "\n\t" + line + "\n").toUtf8());
}

void TReportTest::aCharacterTheCodePageLacksSavesNothing() {
  SolvePreset("10 1");
  form_->Memo1->appendPlainText(QString::fromUtf8("typed: café \U0001F600"));
  const QString path = dir_->filePath("old.txt");
  Write(path, "an older report\n");
  bool saved = true;
  const auto boxes =
      AnswerMessageBoxes([&] { saved = form_->SaveReport(path, TReportEncoding::Windows1253); });
  QVERIFY(!saved);
  QCOMPARE(boxes.size(), std::size_t{1});
  const int line = form_->Memo1->document()->blockCount();
  QCOMPARE(boxes[0].text, QString("Nothing was saved: line %1 of the report holds 'é' (U+00E9), "
                                  "which Windows-1253 has no byte for. Save the report as UTF-8 "
                                  "text.")
                              .arg(line));
  QCOMPARE(Read(path), QByteArray("an older report\n"));

  form_->Memo1->setPlainText(QString::fromUtf8("\U0001F600"));
  QCOMPARE(
      AnswerMessageBoxes([&] { form_->SaveReport(path, TReportEncoding::Windows1253); }).at(0).text,
      QString::fromUtf8("Nothing was saved: line 1 of the report holds '\U0001F600' "
                        "(U+1F600), which Windows-1253 has no byte for. Save the report as "
                        "UTF-8 text."));
  QVERIFY(form_->SaveReport(path, TReportEncoding::Utf8));
  QCOMPARE(Read(path), QByteArray("\xF0\x9F\x98\x80\n"));
}

void TReportTest::failedSaveLeavesTheOlderFileWhole_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("a folder") << "a folder";
  QTest::newRow("a read-only folder") << "a read-only folder";
  // A path no user can write to, root included.
  QTest::newRow("a file for a folder") << "a file for a folder";
  QTest::newRow("no room for the new file") << "no room";
}

// The box names the file and the reason; the older file keeps its bytes, and no half-written
// file is left beside it.
void TReportTest::failedSaveLeavesTheOlderFileWhole() {
  QFETCH(QString, how);
  SolvePreset("24 2");  // 205 solutions, over 50 kB
  const QByteArray older = "an older report\n";
  QString path = dir_->filePath("report.txt");
  Write(path, older);

  std::vector<TMessageSeen> boxes;
  bool saved = true;
  auto save = [&] {
    boxes = AnswerMessageBoxes([&] { saved = form_->SaveReport(path, TReportEncoding::Utf8); });
  };
  QString reason;
  if (how == "a folder") {
    path = dir_->path();
    reason = "it is a folder, not a regular file";
    save();
  } else if (how == "a read-only folder") {
    QVERIFY(QFile::setPermissions(dir_->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                    QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
    {
      TAsNobody nobody;
      if (!nobody.Denied()) {
        QSKIP(
            "running as root, whom a read-only folder does not stop, and seteuid to nobody "
            "was refused");
      }
      reason = "Permission denied";
      save();
    }
    QVERIFY(QFile::setPermissions(
        dir_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  } else if (how == "a file for a folder") {
    path = dir_->filePath("report.txt/report.txt");
    reason = "Not a directory";
    save();
  } else {
    TFileSizeLimit limit(4096);
    reason = "File too large";
    save();
  }
  QVERIFY(!saved);
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(boxes[0].text, QString("The report could not be saved to '%1': %2.").arg(path, reason));
  QCOMPARE(boxes[0].icon, QMessageBox::Critical);
  QCOMPARE(Read(dir_->filePath("report.txt")), older);
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.txt"});
}

// A named pipe, or a link to one, stays what it is: QSaveFile alone would put a file in its place
// and call that a success (as root, of /dev/null too).
void TReportTest::saveRefusesAPipe() {
  SolvePreset("10 1");
  const QString pipe = dir_->filePath("pipe");
  QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
  const QString link = dir_->filePath("link");
  QVERIFY(QFile::link(pipe, link));
  for (const QString& path : {pipe, link}) {
    bool saved = true;
    const std::vector<TMessageSeen> boxes =
        AnswerMessageBoxes([&] { saved = form_->SaveReport(path, TReportEncoding::Utf8); });
    QVERIFY(!saved);
    QCOMPARE(boxes.size(), std::size_t{1});
    QCOMPARE(boxes[0].text,
             QString("The report could not be saved to '%1': it is a named pipe, not a regular "
                     "file.")
                 .arg(path));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    struct stat status {};
    QVERIFY(lstat(QFile::encodeName(pipe).constData(), &status) == 0);
    QVERIFY(S_ISFIFO(status.st_mode));
  }
  QCOMPARE(QFileInfo(link).symLinkTarget(), pipe);
}

// The dialog offers the two encodings, UTF-8 first; what it returns is saved in the one chosen.
void TReportTest::saveDialogOffersBothEncodings() {
  SolvePreset("10 1");
  const QString path = dir_->filePath("chosen.txt");
  QStringList filters;
  QString preselected;
  bool seen = false;
  QTimer answer;
  answer.setInterval(10);
  connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    answer.stop();
    seen = true;
    filters = dialog->nameFilters();
    preselected = dialog->selectedNameFilter();
    dialog->selectNameFilter(filters.value(1));
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, by way of the public one
  });
  answer.start();
  form_->Memo1->setFocus();
  QTest::keyClick(form_->Memo1, Qt::Key_S, Qt::ControlModifier);
  answer.stop();
  QVERIFY(seen);
  QCOMPARE(filters, (QStringList{"UTF-8 text (*.txt)", "Windows-1253 text (*.txt)"}));
  QCOMPARE(preselected, filters.value(0));
  QString expected;
  for (const std::string& line : MemoLines(*form_->Memo1)) {
    expected += QString::fromStdString(line) + "\n";
  }
  QCOMPARE(Read(path), QByteArray::fromStdString(ToCp1253(expected.toStdString())));
}

void TReportTest::shortenQuotedText_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  const QString sixty(60, u'7');
  QTest::newRow("ordinary") << "'a' is not a valid integer value"
                            << "'a' is not a valid integer value";
  QTest::newRow("60 characters") << "'" + sixty + "' is not a valid integer value"
                                 << "'" + sixty + "' is not a valid integer value";
  QTest::newRow("61 characters") << "'" + sixty + "8' is not a valid integer value"
                                 << "'" + sixty.left(40) +
                                        "\u2026' (61 characters) is not a valid integer value";
  QTest::newRow("cell value") << "'  +" + sixty + "' is not a valid cell value (0 to 9)"
                              << "'  +" + sixty.left(37) +
                                     "\u2026' (63 characters) is not a valid cell value (0 to 9)";
  // Quotes in the text do not end it, and a character outside the BMP counts once, whole.
  const QString face = QString::fromUtf8("\U0001F600");
  QTest::newRow("quotes and a pair")
      << "'" + QString(39, u'\'') + face + face + QString(30, u'x') +
             "' is not a valid integer value"
      << "'" + QString(39, u'\'') + face + "\u2026' (71 characters) is not a valid integer value";
  QTest::newRow("other message") << "'" + sixty + sixty + "'"
                                 << "'" + sixty + sixty + "'";
}

void TReportTest::shortenQuotedText() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(ShortenQuotedText(message), shown);
}

// The message of a 10 MB cell text is cut short, so that the box is small and comes at once;
// the cell keeps its text.
void TReportTest::hugeCellTextGetsAShortErrorBoxAtOnce() {
  QString text;
  text.reserve(10 << 20);
  while (text.size() < (10 << 20)) text += "1234567890";
  QElapsedTimer clock;
  clock.start();
  form_->Edit[0]->setText(text);
  const qint64 setMs = clock.restart();
  QTest::qWait(0);  // the cell box lays out and paints its text
  const qint64 paintMs = clock.restart();

  const auto boxes = AnswerMessageBoxes([this] { form_->ButtonEKKINISI->click(); });
  QCOMPARE(boxes.size(), std::size_t{1});
  qInfo(
      "10 MB cell text: set in %lld ms, painted in %lld ms; error box up %lld ms after the "
      "click, %d x %d",
      static_cast<long long>(setMs), static_cast<long long>(paintMs),
      static_cast<long long>(boxes[0].afterMs), boxes[0].size.width(), boxes[0].size.height());
  QCOMPARE(boxes[0].text, QString("'1234567890123456789012345678901234567890\u2026' (10485760 "
                                  "characters) is not a valid integer value."));
  const QSize screen = form_->screen()->availableGeometry().size();
  // The whole text stretched the box across the screen.
  QVERIFY(boxes[0].size.width() < screen.width() * 3 / 4);
  QVERIFY(boxes[0].size.height() < screen.height() / 4);
  QCOMPARE(form_->Edit[0]->text(), text);
  QVERIFY(!Running(*form_));
}

QTEST_MAIN(TReportTest)
#include "window_report_test.moc"
