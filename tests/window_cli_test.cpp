// The command line of the window program: read in-process, and the program run without a
// display for its help, its version and its usage errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program.h"
#include "tests/support/puzzles.h"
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
  EXPECT_EQ(ReadCommandLine({"sudoku", "--bogus"}).error, "Unknown option 'bogus'.");
  EXPECT_EQ(ReadCommandLine({"sudoku", "a", "b"}).error,
            "Too many arguments: one FILE at most, not 2.");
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

// Qt's own options reach Qt: the window opens on the platform named, reads FILE, and stays
// until it is closed. FILE is a named pipe, whose writer gets in only once the program opens it.
TEST_F(WindowProgram, QtOptionsOpenTheWindowWithItsFile) {
  const auto folder = std::filesystem::path(test::TempFile("x", "")).parent_path();
  const std::string fifo = (folder / "puzzle-pipe").string();
  std::filesystem::remove(fifo);  // left by an earlier repetition
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  test::TChild child(kProgram, {"-platform", "offscreen", "-style", "fusion", fifo});

  // Without a reader, a writer that will not wait is turned away (ENXIO).
  int writer = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (writer < 0 && std::chrono::steady_clock::now() < deadline) {
    writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(writer, 0) << "the program never opened " << fifo << ": " << child.Err();
  const std::string puzzle = test::kRowOneEmptied + "\n";
  EXPECT_EQ(write(writer, puzzle.data(), puzzle.size()), static_cast<ssize_t>(puzzle.size()));
  close(writer);

  const test::TChildExit exit = child.Wait(std::chrono::milliseconds(1500));
  EXPECT_TRUE(exit.hung) << "exit " << exit.code << ", signal " << exit.signal << ": "
                         << child.Err();
}

// Without a display the toolkit cannot start: one line on standard error and status 1, where Qt
// alone aborts with advice to reinstall it.
TEST_F(WindowProgram, NoDisplayIsOneLineAndStatus1) {
  const struct {
    const char* display;  // nullptr: unset
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {nullptr, {}, "there is no display (DISPLAY and WAYLAND_DISPLAY are unset)"},
      {nullptr, {"puzzle.txt"}, "there is no display (DISPLAY and WAYLAND_DISPLAY are unset)"},
      {":4242", {}, "no display could be reached (DISPLAY=:4242)"},
  };
  for (const auto& c : cases) {
    if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
    const test::TProgramResult result = test::RunProgram(kProgram, c.args);
    unsetenv("DISPLAY");
    EXPECT_EQ(result.exitStatus, 1) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "sudoku: the window cannot open: " + c.message + ".\n");
  }
  EXPECT_EQ(window::NoDisplayText("", "wayland-1"),
            "sudoku: the window cannot open: no display could be reached "
            "(WAYLAND_DISPLAY=wayland-1).\n");
  EXPECT_EQ(window::NoDisplayText(":0", "wayland-0"),
            "sudoku: the window cannot open: no display could be reached (DISPLAY=:0, "
            "WAYLAND_DISPLAY=wayland-0).\n");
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
