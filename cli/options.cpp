/*
 * Turns the argument list into a TCliOptions, or into a TUsageError for the first argument it
 * cannot accept. ParseCommandLine walks the arguments once from left to right: operands become
 * file names, exact matches in kFlags set a field through their function, and names in kValued
 * take a value that ApplyValue checks and stores. Presets and files accumulate in the order given,
 * while for the other valued options the last one wins. Nothing is solved or printed here; even a
 * request for help is only recorded.
 */
#include "cli/options.h"

#include <charconv>
#include <optional>

#include "run/presets.h"

namespace sudoku::cli {
namespace {

using Result = std::variant<TCliOptions, TUsageError>;

// A flag without a value sets one field; options with a value are handled by name below.
struct Flag {
  std::string_view name;
  // A plain function pointer, which a lambda converts to only while it captures nothing; that
  // keeps the table below constexpr.
  void (*apply)(TCliOptions&);
};

constexpr Flag kFlags[] = {
    {"--steps", [](TCliOptions& o) { o.run.showBasicSteps = true; }},
    {"--no-basic", [](TCliOptions& o) { o.run.runBasic = false; }},
    {"--no-enhanced", [](TCliOptions& o) { o.run.runEnhanced = false; }},
    {"--summary", [](TCliOptions& o) { o.summary = true; }},
    {"--list-presets", [](TCliOptions& o) { o.listPresets = true; }},
    {"-h", [](TCliOptions& o) { o.help = true; }},
    {"--help", [](TCliOptions& o) { o.help = true; }},
    {"--version", [](TCliOptions& o) { o.version = true; }},
};

// A name listed here also needs a branch in ApplyValue, which otherwise falls through to its end
// and accepts the value without storing it.
constexpr std::string_view kValued[] = {"--encoding", "--max-printed", "--limit", "--preset",
                                        "--jobs"};

std::string PresetList() {
  std::string list;
  for (const TPreset& preset : Presets()) {
    if (!list.empty()) list += ", ";
    list += '\'';
    list += preset.caption;
    list += '\'';
  }
  return list;
}

// Returns nullopt once the value is stored. On an error the field keeps what it had, since each
// value is checked before it is assigned.
std::optional<TUsageError> ApplyValue(TCliOptions& o, std::string_view name,
                                      std::string_view value) {
  if (name == "--encoding") {
    if (value == "utf-8") {
      o.encoding = TEncoding::Utf8;
    } else if (value == "windows-1253") {
      o.encoding = TEncoding::Windows1253;
    } else {
      return TUsageError{"unknown encoding '" + std::string(value) +
                         "' (use utf-8 or windows-1253)"};
    }
  } else if (name == "--max-printed") {
    std::int64_t n = -1;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // from_chars stops at the first character that does not fit, so end must be the end of the
    // value: "12x" parses as 12 but is refused. It takes no leading space or '+', and a number too
    // large for the type comes back as an error in ec.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 0) {
      return TUsageError{"--max-printed takes a whole number of 0 or more, not '" +
                         std::string(value) + "'"};
    }
    o.maxPrinted = n;
  } else if (name == "--limit") {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // Unlike --max-printed, 0 is refused here: a search cannot end after no solutions.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1) {
      return TUsageError{"--limit takes a whole number of 1 or more, not '" + std::string(value) +
                         "'"};
    }
    o.limit = n;
  } else if (name == "--jobs") {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1 ||
        n > kMaxJobs) {
      return TUsageError{"--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) +
                         ", not '" + std::string(value) + "'"};
    }
    o.jobs = n;
  } else if (name == "--preset") {
    // TInput::Run looks the caption up again and uses the result without a null check, so an
    // unknown one must not get past this point.
    if (FindPreset(value) == nullptr) {
      return TUsageError{"unknown preset '" + std::string(value) + "'; the presets are " +
                         PresetList()};
    }
    o.presets.emplace_back(value);
  }
  return std::nullopt;
}

}  // namespace

Result ParseCommandLine(std::span<const std::string_view> args) {
  TCliOptions o;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" counts as a file name, which TInput reads as standard input, even after "--".
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      o.files.emplace_back(arg);
      continue;
    }
    // Only the first "--" is dropped; a later one is taken as a file name by the test above.
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    bool known = false;
    for (const Flag& flag : kFlags) {
      // The whole argument must match, so a flag given a value, such as "--summary=1", is not
      // found here and ends as an unknown option.
      if (arg == flag.name) {
        flag.apply(o);
        known = true;
      }
    }
    if (known) continue;
    // Split at the first '=', so "--preset=a=b" has the value "a=b". Without one, eq is npos and
    // the name is the whole argument.
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    for (const std::string_view valued : kValued) {
      if (name != valued) continue;
      std::string_view value;
      if (eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like and steps over it: "--limit --summary"
        // tries "--summary" as the number and is refused.
        value = args[++i];
      } else {
        return TUsageError{"option '" + std::string(name) + "' needs a value"};
      }
      // Parsing ends at the first error and drops the options gathered so far, so "--help --limit
      // 0" gives the error and not the help.
      if (auto error = ApplyValue(o, name, value)) return *error;
      known = true;
    }
    if (!known) return TUsageError{"unknown option '" + std::string(arg) + "'"};
  }
  return o;
}

std::string_view HelpText() {
  return "Usage: sudoku-report [OPTIONS] [FILE...]\n"
         "Solve the Sudoku puzzles in the FILEs (standard input when none is given or a FILE\n"
         "is '-') and write each one's report.\n"
         "\n"
         "A puzzle is one line: 81 characters, each a digit or '.', '*', '_' or 'x' for an\n"
         "empty cell, or 81 cell texts separated by commas. Blank lines and lines starting\n"
         "with '#' are skipped.\n"
         "\n"
         "Options:\n"
         "  --steps                 print the grid after every digit the basic technique places\n"
         "  --no-basic              do not apply the basic technique\n"
         "  --no-enhanced           do not search for the solutions\n"
         "  --max-printed N         print at most N solutions; the rest are only counted\n"
         "  --limit N               end each search after N solutions; the report says so,\n"
         "                          and the summary's count is then N+ (at least N):\n"
         "                          --limit 2 --summary tells unique puzzles (1) apart\n"
         "  --summary               one line per puzzle instead of the report: the cells,\n"
         "                          the givens, the cells filled by the basic technique and\n"
         "                          the number of solutions ('-' when not searched; N+\n"
         "                          when Ctrl+C stopped the search: N found, maybe more)\n"
         "  --encoding ENC          utf-8 (the default) or windows-1253 for the report\n"
         "  --jobs N                use up to N threads (default: one per processor):\n"
         "                          N puzzles at a time, or one puzzle's search when it\n"
         "                          is alone; the output is the same, in input order\n"
         "  --list-presets          list the preset puzzles: caption, a tab, the 81 digits\n"
         "  --preset CAPTION        solve the preset puzzle with that caption (repeatable)\n"
         "  -h, --help              show this help and exit\n"
         "  --version               show the version and exit\n"
         "\n"
         "Exit status: 0 when every puzzle ran, 1 when a line was refused, 2 for a usage\n"
         "error, an unreadable file, output that cannot be written or a failure (out of\n"
         "memory, say), 130 when interrupted, 141 when the reader of the output went away\n"
         "while SIGPIPE was ignored.\n";
}

}  // namespace sudoku::cli
