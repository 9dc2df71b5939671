// The program: the window, until it is closed.
#include <QApplication>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/Unit1.h"
#include "ui/command_line.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// Help and version on standard output; a write that fails is said as sudoku-report says it.
int Answer(const QString& text) {
  Print(stdout, text);
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return sudoku::window::kExitOk;
  Print(stderr, sudoku::window::WriteErrorText(errno));
  return sudoku::window::kExitUsage;
}

// While the toolkit starts. Without a platform that can open a window (no display, or one that
// cannot be reached), Qt ends the program with a fatal message that advises reinstalling it, and
// aborts: this exits with a status of its own instead, and a last line that says what is missing.
// When there plainly is no display, that line says all; otherwise the messages held so far and
// the fatal one come first, since Qt's reason (a platform that does not exist, a display that
// refused) is the user's only clue. Until then the messages are held, and passed on once the
// toolkit has started.
class TStartWatch {
 public:
  explicit TStartWatch(const QString& platform) {
    platform_ = platform;
    previous_ = qInstallMessageHandler(&TStartWatch::Handle);
  }
  ~TStartWatch() {
    qInstallMessageHandler(previous_);
    const std::lock_guard<std::mutex> lock(mutex_);
    PassOn();
  }
  TStartWatch(const TStartWatch&) = delete;
  TStartWatch& operator=(const TStartWatch&) = delete;

 private:
  struct THeld {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
  };

  static void PassOn() {
    for (const THeld& m : held_) {
      const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(),
                                       m.category.c_str());
      if (previous_ != nullptr) previous_(m.type, context, m.text);
    }
    held_.clear();
  }

  // Qt may log from a thread of its own while it starts (a platform's event reader).
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (type == QtFatalMsg) {
      const QString display = qEnvironmentVariable("DISPLAY");
      const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
      if (!sudoku::window::PlainlyNoDisplay(display, wayland, platform_)) {
        PassOn();
        Print(stderr, text + u'\n');
      }
      Print(stderr, sudoku::window::NoDisplayText(display, wayland, platform_));
      std::fflush(stderr);
      std::_Exit(sudoku::window::kExitNoDisplay);
    }
    held_.push_back({type, context.file ? context.file : "",
                     context.function ? context.function : "",
                     context.category ? context.category : "", context.line, text});
  }

  static inline std::mutex mutex_;
  static inline QString platform_;  // named by QT_QPA_PLATFORM or -platform, or empty
  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<THeld> held_;
};

}  // namespace

int main(int argc, char* argv[]) {
  using sudoku::window::TCommandLine;
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // Answered before the toolkit starts, which would want a display.
  const TCommandLine command = sudoku::window::ReadCommandLine(arguments);
  switch (command.action) {
    case TCommandLine::Action::Help:
      return Answer(sudoku::window::HelpText());
    case TCommandLine::Action::Version:
      return Answer(QStringLiteral("sudoku %1\n").arg(QStringLiteral(SUDOKU_VERSION)));
    case TCommandLine::Action::UsageError:
      Print(stderr, QStringLiteral("sudoku: %1\nTry 'sudoku --help' for more information.\n")
                        .arg(command.error));
      return sudoku::window::kExitUsage;
    case TCommandLine::Action::Open:
      break;
  }

  // Before the window shows, which would not answer while a slow input came in; and before the
  // toolkit opens descriptors of its own, one of which would take a closed 0's place.
  std::optional<sudoku::TPuzzleBytes> input;
  if (command.file == u"-") input = sudoku::ReadStandardInput();

  // Qt keeps argc and argv for the program's life.
  std::vector<QByteArray> qtBytes;
  for (const QString& a : sudoku::window::QtArguments(arguments))
    qtBytes.push_back(a.toLocal8Bit());
  std::vector<char*> qtArgv;
  for (QByteArray& a : qtBytes) qtArgv.push_back(a.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtBytes.size());

  const QString platform =
      command.platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : command.platform;
  std::optional<TStartWatch> watch(std::in_place, platform);
  QApplication application(qtArgc, qtArgv.data());
  watch.reset();
  // The desktop knows the program by this ID: its .desktop file, its icon and, through the
  // application's name, the class of its X11 window, so that task bars can name it even though
  // its title is blank. Error boxes take their caption from the program's file name instead.
  QApplication::setApplicationName(QStringLiteral(SUDOKU_APP_ID));
  QGuiApplication::setDesktopFileName(QStringLiteral(SUDOKU_APP_ID));
  TForm1 Form1;
  ShowCentred(Form1);
  // Once the window shows, so that a message box about the file stands over it.
  if (input) {
    QTimer::singleShot(0, &Form1, [&Form1, &input] { Form1.LoadStandardInput(*input); });
  } else if (!command.file.isEmpty()) {
    QTimer::singleShot(0, &Form1, [&Form1, &command] { Form1.LoadPuzzleFile(command.file); });
  }
  return application.exec();
}
