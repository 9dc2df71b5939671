#include <csignal>
#include <string_view>
#include <vector>

#include "cli/app.h"

namespace {

std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler stores to it");

extern "C" void OnInterrupt(int) {
  gStop.store(true);
}

}  // namespace

int main(int argc, char** argv) {
  // No SA_RESTART: a read blocked on a terminal returns, so Ctrl+C is seen at once. The first
  // Ctrl+C ends the search and lets the report finish; with SA_RESETHAND a second one ends the
  // program at once, should it be stuck writing to a reader that never reads.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // the top bit of an int
  sigemptyset(&action.sa_mask);
  // A shell that starts us in the background has SIGINT ignored; it stays that way.
  struct sigaction previous {};
  sigaction(SIGINT, nullptr, &previous);
  if (previous.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);

  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return sudoku::cli::RunCli(args, {stdin, stdout, stderr}, gStop);
}
