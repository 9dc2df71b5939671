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
  QString file;      // with Open: the file whose first puzzle goes into the cells ("-": the
                     // standard input), or empty
  QString platform;  // with Open: named by -platform, or empty
  QString error;     // with UsageError
};

// arguments[0] is the program, as in argv.
TCommandLine ReadCommandLine(const QStringList& arguments);

// The arguments as Qt takes them. Qt reads most of its valued options only as two words
// ("-platform NAME") and passes "-platform=NAME" over in silence: those are split in two.
QStringList QtArguments(const QStringList& arguments);

QString HelpText();

// The line on standard error when help or version cannot be written (errno), as sudoku-report
// says it of its output.
QString WriteErrorText(int error);

// Whether the window cannot open for want of a display alone: DISPLAY and WAYLAND_DISPLAY unset
// (empty) and no platform named (QT_QPA_PLATFORM or -platform). Then the line below says all;
// otherwise what Qt said comes before it.
bool PlainlyNoDisplay(const QString& display, const QString& waylandDisplay,
                      const QString& platform);
// The last line on standard error when the window cannot open: what the display variables hold
// and the platform named (empty: unset).
QString NoDisplayText(const QString& display, const QString& waylandDisplay,
                      const QString& platform = {});

}  // namespace sudoku::window
