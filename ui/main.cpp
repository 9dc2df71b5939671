// The program: the window, until it is closed.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "ui/Unit1.h"
#include "ui/command_line.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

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

  QApplication application(argc, argv);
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
