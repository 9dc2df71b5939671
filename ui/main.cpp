// The program: the window, until it is closed.
#include <QApplication>

#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The desktop knows the program by this ID: its .desktop file, its icon and, through the
  // application's name, the class of its X11 window, so that task bars can name it even though
  // its title is blank. Error boxes take their caption from the program's file name instead.
  QApplication::setApplicationName(QStringLiteral(SUDOKU_APP_ID));
  QGuiApplication::setDesktopFileName(QStringLiteral(SUDOKU_APP_ID));
  TForm1 Form1;
  ShowCentred(Form1);
  return application.exec();
}
