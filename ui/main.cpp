// The program: the window, until it is closed.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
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

// While the toolkit starts. Without a platform that can open a window (no display, or one that
// cannot be reached), Qt ends the program with a fatal message that advises reinstalling it, and
// aborts: this says in one line what is missing instead, and exits with a status of its own. The
// messages before that one are held, and passed on once the toolkit has started.
class TStartWatch {
 public:
  TStartWatch() { previous_ = qInstallMessageHandler(&TStartWatch::Handle); }
  ~TStartWatch() {
    qInstallMessageHandler(previous_);
    for (const THeld& m : held_) {
      const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(),
                                       m.category.c_str());
      if (previous_ != nullptr) previous_(m.type, context, m.text);
    }
    held_.clear();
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

  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
      Print(stderr, sudoku::window::NoDisplayText(qEnvironmentVariable("DISPLAY"),
                                                  qEnvironmentVariable("WAYLAND_DISPLAY")));
      std::fflush(stderr);
      std::_Exit(sudoku::window::kExitNoDisplay);
    }
    held_.push_back({type, context.file ? context.file : "",
                     context.function ? context.function : "",
                     context.category ? context.category : "", context.line, text});
  }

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
      Print(stdout, sudoku::window::HelpText());
      return std::fflush(stdout) == 0 ? sudoku::window::kExitOk : sudoku::window::kExitUsage;
    case TCommandLine::Action::Version:
      Print(stdout, QStringLiteral("sudoku %1\n").arg(QStringLiteral(SUDOKU_VERSION)));
      return std::fflush(stdout) == 0 ? sudoku::window::kExitOk : sudoku::window::kExitUsage;
    case TCommandLine::Action::UsageError:
      Print(stderr, QStringLiteral("sudoku: %1\nTry 'sudoku --help' for more information.\n")
                        .arg(command.error));
      return sudoku::window::kExitUsage;
    case TCommandLine::Action::Open:
      break;
  }

  std::optional<TStartWatch> watch(std::in_place);
  QApplication application(argc, argv);
  watch.reset();
  // The desktop knows the program by this ID: its .desktop file, its icon and, through the
  // application's name, the class of its X11 window, so that task bars can name it even though
  // its title is blank. Error boxes take their caption from the program's file name instead.
  QApplication::setApplicationName(QStringLiteral(SUDOKU_APP_ID));
  QGuiApplication::setDesktopFileName(QStringLiteral(SUDOKU_APP_ID));
  TForm1 Form1;
  ShowCentred(Form1);
  // Once the window shows, so that a message box about the file stands over it.
  if (command.file == u"-") {
    QTimer::singleShot(0, &Form1, [&Form1] { Form1.LoadStandardInput(); });
  } else if (!command.file.isEmpty()) {
    QTimer::singleShot(0, &Form1, [&Form1, &command] { Form1.LoadPuzzleFile(command.file); });
  }
  return application.exec();
}
