// The command line of the window program: read in-process, and the program run without a
// display for its help, its version and its usage errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/puzzles.h"
#include "ui/Unit1.h"
#include "ui/command_line.h"

namespace sudoku {
namespace {

using window::ReadCommandLine;
using window::TCommandLine;
using Action = TCommandLine::Action;

const std::string kProgram = SUDOKU_WINDOW_PATH;

TEST(WindowCommandLine, Reading) {
  const struct {
    QStringList arguments;  // after the program's name
    Action action;
    QString file;
  } cases[] = {
      {{}, Action::Open, ""},
      {{"puzzle.txt"}, Action::Open, "puzzle.txt"},
      {{"-platform", "offscreen", "puzzle.txt"}, Action::Open, "puzzle.txt"},
      {{"--platform", "offscreen", "-style=fusion", "-reverse", "-display", ":1", "p"},
       Action::Open,
       "p"},
      {{"-qwindowgeometry", "900x700+0+0", "-qwindowtitle", "x", "-session", "s"},
       Action::Open,
       ""},
      {{"--", "-puzzle.txt"}, Action::Open, "-puzzle.txt"},
      {{"-"}, Action::Open, "-"},
      {{"-h"}, Action::Help, ""},
      {{"-style", "fusion", "--help", "puzzle.txt"}, Action::Help, ""},
      {{"--version"}, Action::Version, ""},
      {{"--bogus"}, Action::UsageError, ""},
      {{"-x"}, Action::UsageError, ""},
      {{"-platform"}, Action::UsageError, ""},
      {{"one.txt", "two.txt"}, Action::UsageError, ""},
  };
  for (const auto& c : cases) {
    const TCommandLine command = ReadCommandLine(QStringList{"sudoku"} + c.arguments);
    const std::string shown = c.arguments.join(' ').toStdString();
    EXPECT_EQ(command.action, c.action) << shown;
    EXPECT_EQ(command.file, c.file) << shown;
    EXPECT_EQ(command.error.isEmpty(), c.action != Action::UsageError) << shown;
  }
  EXPECT_EQ(ReadCommandLine({"sudoku", "--platform=offscreen", "p"}).platform, "offscreen");
  EXPECT_EQ(ReadCommandLine({"sudoku", "-platform", "xcb"}).platform, "xcb");
  EXPECT_EQ(ReadCommandLine({"sudoku", "--bogus"}).error, "Unknown option 'bogus'.");
  EXPECT_EQ(ReadCommandLine({"sudoku", "a", "b"}).error,
            "Too many arguments: one FILE at most, not 2.");
}

// Qt reads "-platform NAME" and passes "-platform=NAME" over without a word: the joined form is
// split for it, but for the options Qt reads joined itself, and for what only looks like one.
TEST(WindowCommandLine, QtArgumentsSplitTheJoinedForm) {
  const struct {
    QStringList arguments;  // after the program's name
    QStringList qt;
  } cases[] = {
      {{"--platform=offscreen", "p"}, {"-platform", "offscreen", "p"}},
      {{"-platform=offscreen"}, {"-platform", "offscreen"}},
      {{"-display=:5", "-name=x"}, {"-display", ":5", "-name", "x"}},
      {{"-qwindowgeometry=900x700+0+0"}, {"-qwindowgeometry", "900x700+0+0"}},
      {{"-platform", "offscreen"}, {"-platform", "offscreen"}},
      {{"-style=fusion", "--stylesheet=a.qss"}, {"-style=fusion", "--stylesheet=a.qss"}},
      {{"-style", "-platform=x"}, {"-style", "-platform=x"}},  // the value of -style
      {{"--", "-platform=x"}, {"--", "-platform=x"}},          // a file
      {{"-", "a=b.txt", "-reverse"}, {"-", "a=b.txt", "-reverse"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window::QtArguments(QStringList{"sudoku"} + c.arguments),
              QStringList{"sudoku"} + c.qt)
        << c.arguments.join(' ').toStdString();
  }
}

// Closed (`sudoku - <&-`), the standard input is said to be unreadable before anything could take
// descriptor 0.
TEST(WindowCommandLine, ClosedStandardInput) {
  const int saved = dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  close(STDIN_FILENO);
  const TPuzzleBytes closed = ReadStandardInput();
  ASSERT_EQ(dup2(saved, STDIN_FILENO), STDIN_FILENO);
  close(saved);
  EXPECT_EQ(closed.error, QString::fromLocal8Bit(std::strerror(EBADF)));
  EXPECT_TRUE(closed.bytes.isEmpty());
}

// No display at all: what the program answers without a window, it answers before it looks for
// one.
class WindowProgram : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  }
};

TEST_F(WindowProgram, HelpAndVersionNeedNoDisplay) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"-style", "fusion", "--help"}}) {
    const test::TProgramResult help = test::RunProgram(kProgram, args);
    EXPECT_EQ(help.exitStatus, 0) << args.back();
    EXPECT_EQ(help.out, window::HelpText().toStdString());
    EXPECT_EQ(help.err, "");
  }
  const test::TProgramResult version = test::RunProgram(kProgram, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, "sudoku " SUDOKU_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// Help or version that cannot be written is an error, as sudoku-report's output is.
TEST_F(WindowProgram, HelpOrVersionNotWrittenIsAnError) {
  test::TChildOptions full;
  full.stdoutPath = "/dev/full";
  for (const char* option : {"--help", "--version"}) {
    test::TChild child(kProgram, {option}, full);
    const test::TChildExit exit = child.Wait(std::chrono::seconds(30));
    EXPECT_EQ(exit.code, 2) << option;
    EXPECT_EQ(child.Err(), "sudoku: write error: No space left on device\n") << option;
  }
}

TEST_F(WindowProgram, UsageErrorsGoToStandardErrorWithStatus2) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "Unknown option 'bogus'."},
      {{"-platform", "offscreen", "--bogus"}, "Unknown option 'bogus'."},
      {{"-style"}, "Missing value after '-style'."},
      {{"a.txt", "b.txt"}, "Too many arguments: one FILE at most, not 2."},
  };
  for (const auto& c : cases) {
    const test::TProgramResult result = test::RunProgram(kProgram, c.args);
    EXPECT_EQ(result.exitStatus, 2) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "sudoku: " + c.message + "\nTry 'sudoku --help' for more information.\n");
  }
}

// Qt's own options reach Qt, in either form: the window opens on the platform named, opens FILE
// (as inotify sees), and stays until it is closed.
TEST_F(WindowProgram, QtOptionsOpenTheWindowWithItsFile) {
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {"-platform", "offscreen", "-style", "fusion"}, {"--platform=offscreen"}}) {
    const std::string file = test::TempFile("puzzle.txt", test::kRowOneEmptied + "\n");
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    std::vector<std::string> args = options;
    args.push_back(file);
    test::TChild child(kProgram, args);
    pollfd event{.fd = watch, .events = POLLIN, .revents = 0};
    EXPECT_EQ(poll(&event, 1, 30000), 1)
        << "the program never opened " << file << ": " << child.Err();
    close(watch);
    const test::TChildExit exit = child.Wait(std::chrono::milliseconds(1500));
    EXPECT_TRUE(exit.hung) << "exit " << exit.code << ", signal " << exit.signal << ": "
                           << child.Err();
  }
}

// Without a display the toolkit cannot start: status 1 and a last line that says why, where Qt
// alone aborts with advice to reinstall it. With no display at all that line is all; with one
// named, or a platform, what Qt said comes first.
TEST_F(WindowProgram, NoDisplayIsOneLineAndStatus1) {
  const struct {
    const char* display;   // nullptr: unset
    const char* platform;  // QT_QPA_PLATFORM; nullptr: unset
    std::vector<std::string> args;
    std::string message;
    std::string qtSaid;  // in what comes before; empty: nothing comes before
  } cases[] = {
      {nullptr, nullptr, {}, "there is no display (DISPLAY and WAYLAND_DISPLAY are unset)", ""},
      {nullptr,
       nullptr,
       {"puzzle.txt"},
       "there is no display (DISPLAY and WAYLAND_DISPLAY are unset)",
       ""},
      {":4242", nullptr, {}, "no display could be reached (DISPLAY=:4242)", ":4242"},
      {nullptr, "bogus", {}, "the platform 'bogus' did not start", "\"bogus\""},
      {nullptr, nullptr, {"-platform", "bogus"}, "the platform 'bogus' did not start", "\"bogus\""},
      {nullptr, nullptr, {"--platform=bogus"}, "the platform 'bogus' did not start", "\"bogus\""},
  };
  for (const auto& c : cases) {
    if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
    if (c.platform != nullptr) setenv("QT_QPA_PLATFORM", c.platform, 1);
    const test::TProgramResult result = test::RunProgram(kProgram, c.args);
    unsetenv("DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    const std::string line = "sudoku: the window cannot open: " + c.message + ".\n";
    EXPECT_EQ(result.exitStatus, 1) << c.message;
    EXPECT_EQ(result.out, "");
    ASSERT_GE(result.err.size(), line.size()) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - line.size()), line);
    const std::string before = result.err.substr(0, result.err.size() - line.size());
    if (c.qtSaid.empty()) {
      EXPECT_EQ(before, "");
    } else {
      EXPECT_NE(before.find(c.qtSaid), std::string::npos) << before;
      EXPECT_NE(before.find("no Qt platform plugin could be initialized"), std::string::npos)
          << before;
    }
  }
  EXPECT_EQ(window::NoDisplayText("", "wayland-1"),
            "sudoku: the window cannot open: no display could be reached "
            "(WAYLAND_DISPLAY=wayland-1).\n");
  EXPECT_EQ(window::NoDisplayText(":0", "wayland-0"),
            "sudoku: the window cannot open: no display could be reached (DISPLAY=:0, "
            "WAYLAND_DISPLAY=wayland-0).\n");
  EXPECT_EQ(window::NoDisplayText(":0", "", "xcb"),
            "sudoku: the window cannot open: the platform 'xcb' did not start (DISPLAY=:0).\n");
  EXPECT_TRUE(window::PlainlyNoDisplay("", "", ""));
  EXPECT_FALSE(window::PlainlyNoDisplay("", "", "offscreen"));
  EXPECT_FALSE(window::PlainlyNoDisplay(":0", "", ""));
}

// `sudoku -`: the program reads its standard input to the end, 800 kB of comments before the
// puzzle (far more than a pipe holds, so the writer gets through only if it is read), and stays
// up with the window. window_gestures_test checks the cells that such an input fills.
TEST_F(WindowProgram, DashReadsTheStandardInput) {
  test::TChild child(kProgram, {"-platform", "offscreen", "-"});
  std::string input;
  for (int i = 0; i < 20000; ++i) input += "# a comment line of the standard input\n";
  child.Write(input + test::kRowOneEmptied + "\n");
  child.CloseInput();
  const test::TChildExit exit = child.Wait(std::chrono::milliseconds(1500));
  EXPECT_TRUE(exit.hung) << "exit " << exit.code << ", signal " << exit.signal << ": "
                         << child.Err();
}

}  // namespace
}  // namespace sudoku
