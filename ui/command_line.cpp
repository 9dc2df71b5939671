/*
 * Sorts the program's arguments into an action, rewrites them for Qt, and words the texts for
 * help, a failed write and a missing display. ReadCommandLine and QtArguments each take the same
 * full list: the first checks it with a parser, the second walks the words itself and reports no
 * errors, so it belongs after a successful read. Both rely on kQtValued to know which options own
 * the word after them. Nothing here prints or exits; results go back as values and the caller
 * picks the stream and the status.
 */
#include "ui/command_line.h"

#include <QCommandLineParser>
#include <cstddef>
#include <cstring>

namespace sudoku::window {
namespace {

// The options that QGuiApplication, QApplication and the X11 platform take out of argv, with a
// value or without; as Qt does, each may be written with one dash or two.
constexpr const char* kQtValued[] = {"platform",
                                     "platformpluginpath",
                                     "platformtheme",
                                     "plugin",
                                     "qwindowgeometry",
                                     "geometry",
                                     "qwindowtitle",
                                     "title",
                                     "qwindowicon",
                                     "icon",
                                     "session",
                                     "display",
                                     "name",
                                     "visual",
                                     "style",
                                     "stylesheet",
                                     "qmljsdebugger"};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "testability",
                                    "nograb",  "dograb",      "sync"};
// Qt reads these whole when joined to their value by '='.
constexpr const char* kQtJoined[] = {"style", "stylesheet", "qmljsdebugger"};

// N is deduced from the table, so a table can grow without a count to update. The match is exact,
// and the name must come without its dashes.
template <std::size_t N>
bool Among(const QString& name, const char* const (&names)[N]) {
  for (const char* n : names) {
    if (name == QLatin1String(n)) return true;
  }
  return false;
}

}  // namespace

TCommandLine ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-platform" is one option, not the letters p, l, a ...
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({"h", "help"}, {});
  const QCommandLineOption version("version", {});
  parser.addOption(help);
  parser.addOption(version);
  // Registered with a value name, an option claims the next word: in "-platform xcb puzzle.txt",
  // xcb is the value and puzzle.txt the only positional argument.
  for (const char* name : kQtValued) {
    QCommandLineOption option(QString::fromLatin1(name), {}, QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  // Without a value name the next word stays positional, so "-reverse puzzle.txt" still opens the
  // file.
  for (const char* name : kQtFlags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  TCommandLine command;
  // parse() only records an error, where process() would print it and exit. The order of the
  // branches ranks the outcomes: a parse error wins over help, help over version, and both over a
  // surplus of files.
  if (!parser.parse(arguments)) {
    command.action = TCommandLine::Action::UsageError;
    command.error = parser.errorText();
  } else if (parser.isSet(help)) {
    command.action = TCommandLine::Action::Help;
  } else if (parser.isSet(version)) {
    command.action = TCommandLine::Action::Version;
  } else if (parser.positionalArguments().size() > 1) {
    command.action = TCommandLine::Action::UsageError;
    command.error = QStringLiteral("Too many arguments: one FILE at most, not %1.")
                        .arg(parser.positionalArguments().size());
  } else if (!parser.positionalArguments().isEmpty()) {
    // The parser counts a lone "-" as positional, so it arrives here like a file name.
    command.file = parser.positionalArguments().front();
  }
  if (command.action == TCommandLine::Action::Open) command.platform = parser.value("platform");
  return command;
}

QStringList QtArguments(const QStringList& arguments) {
  QStringList qt;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    qt << argument;
    // The program's name, plain words and a lone "-" are already copied and need no more.
    if (i == 0 || !argument.startsWith(u'-') || argument.size() < 2) continue;
    // Words after "--" are operands even when they start with a dash, so they are copied
    // unexamined.
    if (argument == u"--") {
      qt << arguments.mid(i + 1);
      break;
    }
    const QString option = argument.mid(argument.startsWith(u"--") ? 2 : 1);
    // The first '=' divides name from value: "-title=a=b" gives "title" and "a=b".
    const qsizetype equals = option.indexOf(u'=');
    const QString name = equals < 0 ? option : option.left(equals);
    if (!Among(name, kQtValued)) continue;
    if (equals < 0) {
      // Advancing i keeps the loop from examining the value, which could otherwise pass for an
      // option or for "--".
      if (i + 1 < arguments.size()) qt << arguments[++i];  // its value, whatever it looks like
    } else if (!Among(name, kQtJoined)) {
      // Replaces the joined word copied above: "--platform=xcb" becomes "-platform" and "xcb",
      // while "-style=fusion" stays whole.
      qt.back() = u'-' + name;
      qt << option.mid(equals + 1);
    }
  }
  return qt;
}

QString HelpText() {
  return QStringLiteral(
      "Usage: sudoku [OPTIONS] [FILE]\n"
      "Open the window of the Sudoku solver. With FILE, the first puzzle in it goes into the\n"
      "cell boxes, as when the file is dropped onto the window; with -, the first puzzle of\n"
      "the standard input, read to its end before the window opens.\n"
      "\n"
      "FILE holds the puzzle row by row: 81 digits, '0', '.', '*', '_' or 'x' for an empty\n"
      "cell, on one line or on several (under a title line if need be), with blanks, the\n"
      "separators | - + and box-drawing lines between them; or the 81 cell texts separated by\n"
      "commas on one line. Blank lines and lines starting with '#' are skipped.\n"
      "\n"
      "Options:\n"
      "  -h, --help              show this help and exit\n"
      "  --version               show the version and exit\n"
      "\n"
      "Qt's own options work as in every Qt program, such as -platform NAME, -style NAME,\n"
      "-reverse and, on X11, -display DISPLAY.\n"
      "\n"
      "Exit status: 0 once the window is closed, 1 when it cannot open (no display),\n"
      "2 for a usage error.\n");
}

QString WriteErrorText(int error) {
  // strerror answers in the locale's encoding, hence the local 8-bit conversion.
  return QStringLiteral("sudoku: write error: %1\n")
      .arg(QString::fromLocal8Bit(std::strerror(error)));
}

bool PlainlyNoDisplay(const QString& display, const QString& waylandDisplay,
                      const QString& platform) {
  return display.isEmpty() && waylandDisplay.isEmpty() && platform.isEmpty();
}

QString NoDisplayText(const QString& display, const QString& waylandDisplay,
                      const QString& platform) {
  QStringList set;
  if (!display.isEmpty()) set << QStringLiteral("DISPLAY=%1").arg(display);
  if (!waylandDisplay.isEmpty()) set << QStringLiteral("WAYLAND_DISPLAY=%1").arg(waylandDisplay);
  if (!platform.isEmpty()) {
    const QString where = set.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(set.join(", "));
    // The two-argument arg() fills both places in one pass, so a "%2" inside the platform's name
    // is not taken for a placeholder.
    return QStringLiteral("sudoku: the window cannot open: the platform '%1' did not start%2.\n")
        .arg(platform, where);
  }
  // With no platform named, an empty set is the very case PlainlyNoDisplay reports, so the two
  // conditions must change together.
  if (set.isEmpty()) {
    return QStringLiteral(
        "sudoku: the window cannot open: there is no display (DISPLAY and WAYLAND_DISPLAY are "
        "unset).\n");
  }
  return QStringLiteral("sudoku: the window cannot open: no display could be reached (%1).\n")
      .arg(set.join(QStringLiteral(", ")));
}

}  // namespace sudoku::window
