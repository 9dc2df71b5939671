// The program: the window, until it is closed.
#include <QApplication>

#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  TForm1 Form1;
  ShowCentred(Form1);
  return application.exec();
}
