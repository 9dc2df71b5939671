// The command line of the window program: its own options and FILE, read before the window
// toolkit starts, so that --help and a usage error need no display. Qt's own options (-platform,
// -style, ...) are let through for the toolkit, which takes them out of argv itself.
#pragma once

#include <QString>
#include <QStringList>

namespace sudoku::window {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitUsage = 2;

struct TCommandLine {
  enum class Action { Open, Help, Version, UsageError };
  Action action = Action::Open;
  QString file;   // with Open: the file whose first puzzle goes into the cells ("-": the
                  // standard input), or empty
  QString error;  // with UsageError
};

// arguments[0] is the program, as in argv.
TCommandLine ReadCommandLine(const QStringList& arguments);

QString HelpText();

// The one line on standard error when the window cannot open, as without a display: what the
// display variables hold (empty: unset).
QString NoDisplayText(const QString& display, const QString& waylandDisplay);

}  // namespace sudoku::window
