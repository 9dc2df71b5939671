#include "ui/Unit1.h"

#include <fcntl.h>
#include <unistd.h>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBlock>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run/background_run.h"
#include "run/convert.h"
#include "run/presets.h"
#include "run/puzzle_line.h"

namespace {

// ---- The run ----

// The title bar while a run lasts.
constexpr const char* kSolutionsSoFar = "Lyseis: %1";

// Lines reach Memo1 in slices short enough that the window answers input between them.
constexpr int kReportIntervalMs = 20;
constexpr qint64 kReportBudgetMs = 8;
constexpr std::size_t kLinesPerSlice = 250;
// Lines of a replaced report removed a step; about 1 µs each.
constexpr int kRetiredLinesPerStep = 2000;
constexpr int kProgressIntervalMs = 250;

// ---- Puzzles in and out, the report saved ----

constexpr const char* kUtf8Filter = "UTF-8 text (*.txt)";
constexpr const char* kWindows1253Filter = "Windows-1253 text (*.txt)";
// The settings' key for the encoding of the last report saved, and its values.
constexpr const char* kEncodingKey = "save/encoding";
constexpr const char* kUtf8Name = "utf-8";
constexpr const char* kWindows1253Name = "windows-1253";
constexpr const char* kPuzzleFilter = "Puzzles (*.txt *.sdk *.sudoku)";
constexpr const char* kAnyFileFilter = "All files (*)";

// A local file among the URLs of a drop; empty if none.
QString DroppedFile(const QMimeData& data) {
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

// The QWidget part is built first, so the form's controls can be put on it.
TForm1::TForm1(QWidget* parent) : QWidget(parent), TControls(sudoku::form::CreateForm(*this)) {
  connect(ButtonEKKINISI, &QPushButton::pressed, this,
          [this] { pressedToStop_ = run_ != nullptr; });
  connect(ButtonEKKINISI, &QPushButton::clicked, this, &TForm1::ButtonEKKINISIClick);
  // Each preset button but Button19 has its click handler.
  const std::pair<int, void (TForm1::*)()> clicks[] = {
      {1, &TForm1::Button1Click},   {2, &TForm1::Button2Click},   {3, &TForm1::Button3Click},
      {4, &TForm1::Button4Click},   {5, &TForm1::Button5Click},   {6, &TForm1::Button6Click},
      {7, &TForm1::Button7Click},   {8, &TForm1::Button8Click},   {9, &TForm1::Button9Click},
      {10, &TForm1::Button10Click}, {11, &TForm1::Button11Click}, {12, &TForm1::Button12Click},
      {13, &TForm1::Button13Click}, {14, &TForm1::Button14Click}, {15, &TForm1::Button15Click},
      {16, &TForm1::Button16Click}, {17, &TForm1::Button17Click}, {18, &TForm1::Button18Click},
      {20, &TForm1::Button20Click},
  };
  for (const auto& [number, click] : clicks) {
    connect(Button[static_cast<std::size_t>(number - 1)], &QPushButton::clicked, this, click);
  }

  reportTimer_.setInterval(kReportIntervalMs);
  connect(&reportTimer_, &QTimer::timeout, this, &TForm1::ShowReportLines);
  connect(&retireTimer_, &QTimer::timeout, this, [this] {
    if (!FreeRetiredReport()) retireTimer_.stop();
  });
  progressTimer_.setInterval(kProgressIntervalMs);
  connect(&progressTimer_, &QTimer::timeout, this, &TForm1::ShowSolutionsSoFar);
  stopKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  stopKey_->setEnabled(false);
  connect(stopKey_, &QShortcut::activated, this, [this] {
    if (run_) run_->RequestStop();
  });
  CreateActions();
}

void TForm1::CreateActions() {
  auto action = [this](const char* text, const QKeySequence& key, void (TForm1::*handler)()) {
    auto* a = new QAction(QString::fromUtf8(text), this);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, handler);
    addAction(a);  // the key works wherever the focus is in the window
    return a;
  };
  pastePuzzle_ =
      action("Paste puzzle", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), &TForm1::PastePuzzle);
  copyPuzzle_ =
      action("Copy puzzle", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &TForm1::CopyPuzzle);
  openPuzzle_ =
      action("Open puzzle\u2026", QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::OpenPuzzle);
  // Ctrl+Z stays each cell's own undo of its typing.
  undoPuzzleLoad_ = action("Undo puzzle load", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z),
                           &TForm1::UndoPuzzleLoad);
  undoPuzzleLoad_->setEnabled(false);
  saveReport_ =
      action("Save report\u2026", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::SaveReportAs);

  // Each box keeps its own context menu and gains the window's entries at its end.
  auto extendMenu = [this](QWidget* box, auto standardMenu, std::initializer_list<QAction*> add) {
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this,
            [box, standardMenu, add = std::vector<QAction*>(add)](const QPoint& at) {
              std::unique_ptr<QMenu> menu(standardMenu());
              menu->addSeparator();
              for (QAction* a : add) menu->addAction(a);
              // A scroll area's request comes in its viewport's coordinates.
              QWidget* origin = box;
              if (auto* area = qobject_cast<QAbstractScrollArea*>(box)) origin = area->viewport();
              menu->exec(origin->mapToGlobal(at));
            });
  };
  for (QLineEdit* cell : Edit) {
    extendMenu(cell, [cell] { return cell->createStandardContextMenu(); },
               {pastePuzzle_, copyPuzzle_, openPuzzle_, undoPuzzleLoad_});
    // A drop on a cell box is a drop on the window.
    cell->setAcceptDrops(false);
  }
  extendMenu(Memo1, [this] { return Memo1->createStandardContextMenu(); }, {saveReport_});
  // An empty box has no report to save. The box gets a new document for each run; the signal
  // follows it.
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm1::UpdateSaveReport);
  UpdateSaveReport();
  for (QPlainTextEdit* memo : {Memo1, MemoPERIGRAFI, MemoSima}) {
    memo->setAcceptDrops(false);
    memo->viewport()->setAcceptDrops(false);
  }
  setAcceptDrops(true);
}

TForm1::~TForm1() = default;

// ---- Preset buttons ----

void TForm1::LoadPreset(std::string_view caption) {
  const sudoku::TPreset* preset = sudoku::FindPreset(caption);
  if (preset == nullptr) return;  // a caption missing from the table loads nothing
  QStringList texts;
  for (const char digit : preset->digits) texts << QString(QLatin1Char(digit));
  LoadCells(texts);
}

void TForm1::LoadCells(const QStringList& texts) {
  beforeLoad_.clear();
  for (const QLineEdit* cell : Edit) beforeLoad_ << cell->text();
  for (std::size_t k = 0; k < Edit.size(); ++k) {
    Edit[k]->setText(texts.at(static_cast<qsizetype>(k)));
  }
  undoPuzzleLoad_->setEnabled(!run_);
}

void TForm1::UndoPuzzleLoad() {
  if (run_ || beforeLoad_.isEmpty()) return;
  for (std::size_t k = 0; k < Edit.size(); ++k) {
    Edit[k]->setText(beforeLoad_.at(static_cast<qsizetype>(k)));
  }
  beforeLoad_.clear();
  undoPuzzleLoad_->setEnabled(false);
}

void TForm1::LoadPresetOfButton(int number) {
  for (const sudoku::form::TPresetButton& b : sudoku::form::PresetButtons()) {
    if (b.number == number) LoadPreset(b.caption);
  }
}

void TForm1::Button1Click() {
  LoadPresetOfButton(1);
}
void TForm1::Button2Click() {
  LoadPresetOfButton(2);
}
void TForm1::Button3Click() {
  LoadPresetOfButton(3);
}
void TForm1::Button4Click() {
  LoadPresetOfButton(4);
}
void TForm1::Button5Click() {
  LoadPresetOfButton(5);
}
void TForm1::Button6Click() {
  LoadPresetOfButton(6);
}
void TForm1::Button7Click() {
  LoadPresetOfButton(7);
}
void TForm1::Button8Click() {
  LoadPresetOfButton(8);
}
void TForm1::Button9Click() {
  LoadPresetOfButton(9);
}
void TForm1::Button10Click() {
  LoadPresetOfButton(10);
}
void TForm1::Button11Click() {
  LoadPresetOfButton(11);
}
void TForm1::Button12Click() {
  LoadPresetOfButton(12);
}
void TForm1::Button13Click() {
  LoadPresetOfButton(13);
}
void TForm1::Button14Click() {
  LoadPresetOfButton(14);
}
void TForm1::Button15Click() {
  LoadPresetOfButton(15);
}
void TForm1::Button16Click() {
  LoadPresetOfButton(16);
}
void TForm1::Button17Click() {
  LoadPresetOfButton(17);
}
void TForm1::Button18Click() {
  LoadPresetOfButton(18);
}
void TForm1::Button20Click() {
  LoadPresetOfButton(20);
}

// ---- Puzzles in and out ----

void TForm1::PastePuzzle() {
  if (run_) return;
  LoadPuzzleText(QStringLiteral("the clipboard"), QGuiApplication::clipboard()->text());
}

bool TForm1::LoadPuzzleText(const QString& source, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const sudoku::TPuzzleText puzzle = sudoku::ReadPuzzleText(
      std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  if (!puzzle.found) {
    ShowMessage(QMessageBox::Warning, sudoku::NoPuzzleText(source, puzzle.error));
    return false;
  }
  // Every box is written, as by a preset button; nothing else changes and the focus stays.
  QStringList texts;
  for (const std::string& cell : puzzle.cells) texts << QString::fromStdString(cell);
  LoadCells(texts);
  return true;
}

bool TForm1::LoadPuzzleFile(const QString& path) {
  if (run_) return false;
  // Asked before the open, which for a pipe without a writer would never return.
  if (const QString refusal = sudoku::NotRegularFileReason(path); !refusal.isEmpty()) {
    ShowMessage(QMessageBox::Warning, sudoku::UnreadableFileText(path, refusal));
    return false;
  }
  QFile file(path);
  const sudoku::TPuzzleBytes read = file.open(QIODevice::ReadOnly)
                                        ? sudoku::ReadPuzzleBytes(file)
                                        : sudoku::TPuzzleBytes{{}, file.errorString(), false};
  if (!read.error.isEmpty()) {
    ShowMessage(QMessageBox::Warning, sudoku::UnreadableFileText(path, read.error));
    return false;
  }
  if (read.tooLong) {
    ShowMessage(QMessageBox::Warning, sudoku::FileTooLongText(path));
    return false;
  }
  return LoadPuzzleText(QStringLiteral("'%1'").arg(path), QString::fromUtf8(read.bytes));
}

bool TForm1::LoadStandardInput(const sudoku::TPuzzleBytes& input) {
  if (run_) return false;
  if (!input.error.isEmpty()) {
    ShowMessage(QMessageBox::Warning, sudoku::UnreadableInputText(input.error));
    return false;
  }
  if (input.tooLong) {
    ShowMessage(QMessageBox::Warning, sudoku::InputTooLongText());
    return false;
  }
  return LoadPuzzleText(QStringLiteral("the standard input"), QString::fromUtf8(input.bytes));
}

sudoku::TPuzzleBytes sudoku::ReadPuzzleBytes(QFile& file) {
  TPuzzleBytes read;
  // A pipe or a device has no size of its own: one byte past the limit tells.
  const qint64 limit = static_cast<qint64>(kMaxPuzzleTextBytes);
  if (file.size() > limit) {
    read.tooLong = true;
    return read;
  }
  // A pipe may hand its bytes over in several parts.
  while (read.bytes.size() <= limit) {
    const QByteArray part = file.read(limit + 1 - read.bytes.size());
    if (file.error() != QFileDevice::NoError) return {{}, file.errorString(), false};
    if (part.isEmpty()) break;
    read.bytes += part;
  }
  read.tooLong = read.bytes.size() > limit;
  return read;
}

sudoku::TPuzzleBytes sudoku::ReadStandardInput() {
  if (fcntl(STDIN_FILENO, F_GETFD) == -1) {
    return {{}, QString::fromLocal8Bit(std::strerror(errno)), false};
  }
  QFile file;
  if (!file.open(STDIN_FILENO, QIODevice::ReadOnly)) return {{}, file.errorString(), false};
  return ReadPuzzleBytes(file);
}

void TForm1::OpenPuzzle() {
  if (run_) return;
  QString folder = openFolder_;
  if (folder.isEmpty()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists()) folder = QDir::homePath();
  }
  QFileDialog dialog(this, QStringLiteral("Open puzzle"), folder);
  dialog.setObjectName("OpenPuzzleDialog");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({kPuzzleFilter, kAnyFileFilter});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  openFolder_ = QFileInfo(path).absolutePath();
  LoadPuzzleFile(path);
}

void TForm1::CopyPuzzle() {
  QStringList cells;
  for (const QLineEdit* cell : Edit) cells << cell->text();
  const sudoku::TPuzzleCopy copy = sudoku::PuzzleCopyText(cells);
  if (!copy.refusal.isEmpty()) {
    ShowMessage(QMessageBox::Warning, copy.refusal);
    return;
  }
  QGuiApplication::clipboard()->setText(copy.text);
}

bool TForm1::TakesDrop(const QMimeData& dropped) const {
  return !run_ && (dropped.hasText() || !DroppedFile(dropped).isEmpty());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (TakesDrop(*event->mimeData())) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (TakesDrop(*event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QMimeData& dropped = *event->mimeData();
  if (!TakesDrop(dropped)) return;
  event->acceptProposedAction();
  // The program the drop came from waits until this returns: a message box comes after.
  const QString path = DroppedFile(dropped);
  const QString text = path.isEmpty() ? dropped.text() : QString();
  QTimer::singleShot(0, this, [this, path, text] {
    if (run_) return;
    if (!path.isEmpty()) {
      LoadPuzzleFile(path);
    } else {
      LoadPuzzleText(QStringLiteral("the dropped text"), text);
    }
  });
}

// ---- The report saved ----

void TForm1::SaveReportAs() {
  if (run_ || Memo1->document()->isEmpty()) return;
  QString folder = saveFolder_;
  if (folder.isEmpty()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists()) folder = QDir::homePath();
  }
  QFileDialog dialog(this, QStringLiteral("Save report"), folder);
  dialog.setObjectName("SaveReportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({kUtf8Filter, kWindows1253Filter});
  QSettings settings(QStringLiteral(SUDOKU_APP_ID));
  const bool lastWindows1253 = settings.value(kEncodingKey).toString() == kWindows1253Name;
  dialog.selectNameFilter(lastWindows1253 ? kWindows1253Filter : kUtf8Filter);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.selectFile(QStringLiteral("sudoku-report.txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  saveFolder_ = QFileInfo(path).absolutePath();
  const bool windows1253 = dialog.selectedNameFilter() == kWindows1253Filter;
  settings.setValue(kEncodingKey, windows1253 ? kWindows1253Name : kUtf8Name);
  SaveReport(path,
             windows1253 ? sudoku::TReportEncoding::Windows1253 : sudoku::TReportEncoding::Utf8);
}

bool TForm1::SaveReport(const QString& path, sudoku::TReportEncoding encoding) {
  if (run_) return false;
  QStringList lines;
  for (QTextBlock block = Memo1->document()->firstBlock(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  if (lines == QStringList{QString()}) lines.clear();  // an empty box: no line at all
  const sudoku::TEncodedReport report = sudoku::EncodeReport(lines, encoding);
  if (!report.refusal.isEmpty()) {
    ShowMessage(QMessageBox::Warning, report.refusal);
    return false;
  }
  // QSaveFile would put a new file in the place of a pipe or a device (/dev/null, as root) and
  // call that a success.
  if (const QString refusal = sudoku::NotRegularFileReason(path); !refusal.isEmpty()) {
    ShowMessage(QMessageBox::Critical, sudoku::SaveFailedText(path, refusal));
    return false;
  }
  // The new file takes the old one's place only once it is whole. A write cut short by a full
  // disk returns the bytes it wrote and no error; only the next one says why, and QSaveFile
  // would commit the part written.
  QSaveFile file(path);
  bool written = file.open(QIODevice::WriteOnly);
  for (qint64 done = 0; written && done < report.bytes.size();) {
    const qint64 n = file.write(report.bytes.constData() + done, report.bytes.size() - done);
    written = n > 0;
    done += n;
  }
  if (!written || !file.commit()) {
    ShowMessage(QMessageBox::Critical, sudoku::SaveFailedText(path, file.errorString()));
    return false;
  }
  return true;
}

// ---- Start button and the run ----

void TForm1::ButtonEKKINISIClick() {
  const bool pressedToStop = std::exchange(pressedToStop_, false);
  if (run_) {
    run_->RequestStop();
    return;
  }
  // The button was pressed to stop a run that ended on its own before the release: that click
  // must not start a new one.
  if (pressedToStop) return;
  StartRun();
}

void TForm1::StartRun() {
  std::array<std::string, 81> texts;
  for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = Edit[k]->text().toStdString();
  // The cells are read here, before the window changes at all: a text that is not a cell value
  // is named in the error box, and the run starts from the values.
  std::optional<sudoku::TCellValues> values;
  try {
    values = sudoku::ParseCellValues(texts);
  } catch (const sudoku::EConvertError& e) {
    // The message quotes the cell's text, which may be of any length.
    ShowError(sudoku::ShortenQuotedText(QString::fromStdString(e.Message())));
    return;
  }
  const sudoku::TRunOptions options{.showBasicSteps = CheckBox[0]->isChecked(),
                                    .runEnhanced = CheckBox[1]->isChecked(),
                                    .runBasic = CheckBox[2]->isChecked()};
  LockInput(true);
  ShowSolutionsSoFar();
  run_ = std::make_unique<sudoku::TBackgroundRun>(*values, options, kMaxPrinted);
  reportTimer_.start(kReportIntervalMs);
  progressTimer_.start();
}

void TForm1::ShowReportLines() {
  FreeRetiredReport();
  QElapsedTimer spent;
  spent.start();
  bool more = true;
  while (more && spent.elapsed() < kReportBudgetMs) {
    sudoku::TBackgroundRun::TBatch batch = run_->Take(kLinesPerSlice);
    if (batch.cleared) {
      EmptyReport();
      continue;
    }
    if (!batch.lines.empty()) {
      QString text;
      for (const std::string& line : batch.lines) {
        if (reportLines_++ > 0) text += u'\n';
        text += sudoku::DecodeReportLine(line);
      }
      QScrollBar* bar = Memo1->verticalScrollBar();
      const bool following = bar->value() == bar->maximum();
      QTextCursor cursor(Memo1->document());
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(text);
      if (following) bar->setValue(bar->maximum());
    }
    if (batch.finished) {
      EndRun(QString::fromStdString(batch.error));
      return;
    }
    more = batch.lines.size() == kLinesPerSlice;
  }
  // While lines keep coming, come back as soon as the events that waited have been served.
  reportTimer_.setInterval(more ? 0 : kReportIntervalMs);
}

// Freeing a report of 10 000 blocks at once holds the window up for 20 ms or more: the box shows
// an empty document at once, and the old one is emptied a few thousand lines a step, beside the
// new run's lines and after the run.
void TForm1::EmptyReport() {
  reportLines_ = 0;
  QTextDocument* old = Memo1->document();
  if (old->isEmpty()) return;
  auto* fresh = new QTextDocument(Memo1);
  fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
  fresh->setDefaultFont(old->defaultFont());
  fresh->setDefaultTextOption(old->defaultTextOption());
  fresh->setDocumentMargin(old->documentMargin());
  fresh->setUndoRedoEnabled(old->isUndoRedoEnabled());
  old->setParent(nullptr);  // else the box deletes it on the spot
  Memo1->setDocument(fresh);
  retiredReports_.emplace_back(old);
}

bool TForm1::FreeRetiredReport() {
  if (retiredReports_.empty()) return false;
  QTextDocument& report = *retiredReports_.back();
  if (report.blockCount() <= kRetiredLinesPerStep) {
    retiredReports_.pop_back();
  } else {
    QTextCursor cursor(&report);
    cursor.movePosition(QTextCursor::End);
    cursor.setPosition(
        report.findBlockByNumber(report.blockCount() - kRetiredLinesPerStep).position(),
        QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  return true;
}

void TForm1::ShowSolutionsSoFar() {
  setWindowTitle(
      QString::fromLatin1(kSolutionsSoFar).arg(run_ ? run_->SolutionsSoFar() : std::int64_t{0}));
}

void TForm1::EndRun(const QString& error) {
  reportTimer_.stop();
  progressTimer_.stop();
  run_.reset();
  LockInput(false);
  setWindowTitle(QString::fromLatin1(sudoku::form::kNoTitle));
  if (!retiredReports_.empty()) retireTimer_.start(0);
  if (!error.isEmpty()) ShowError(error);
}

void TForm1::LockInput(bool locked) {
  for (QLineEdit* cell : Edit) cell->setEnabled(!locked);
  for (QPushButton* button : Button) button->setEnabled(!locked);
  for (QCheckBox* box : CheckBox) box->setEnabled(!locked);
  // Typing would mix with the lines as they arrive.
  Memo1->setReadOnly(locked);
  ButtonEKKINISI->setText(locked ? sudoku::form::kStopCaption : sudoku::form::kStartCaption);
  ButtonEKKINISI->setAccessibleName(locked ? sudoku::form::kStopName : sudoku::form::kStartName);
  ButtonEKKINISI->setAccessibleDescription(locked ? sudoku::form::kStopDescription
                                                  : sudoku::form::kStartDescription);
  stopKey_->setEnabled(locked);
  // The cells take no puzzle while a run lasts, and the report is still growing.
  pastePuzzle_->setEnabled(!locked);
  openPuzzle_->setEnabled(!locked);
  undoPuzzleLoad_->setEnabled(!locked && !beforeLoad_.isEmpty());
  saveReport_->setEnabled(!locked && !Memo1->document()->isEmpty());
}

void TForm1::UpdateSaveReport() {
  saveReport_->setEnabled(!run_ && !Memo1->document()->isEmpty());
}

void TForm1::ShowError(const QString& message) {
  ShowMessage(QMessageBox::Critical, sudoku::ErrorBoxText(message));
}

void TForm1::ShowMessage(QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, sudoku::ApplicationTitle(QCoreApplication::applicationFilePath()), text,
                  QMessageBox::Ok, this);
  box.exec();
}
