/*
 * Turns the arguments into a CommandLine and answers every mode that needs no terminal.
 * ParseCommandLine runs getopt_long over a copy of the arguments, building its option list from
 * kScriptOptions and the ProgramInfo, so --port-device exists only for the card program.
 * AnswerCommandLine is the entry point for main. For the station it only reads the starting
 * program; otherwise AnswerWithoutStation builds the text and status, and AnswerCommandLine writes
 * them out. The script modes read the program file and, except for --list, the settings in force,
 * then run the preview on a Station whose console, printer and bus do nothing.
 */
#include "shell/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "board/clock.h"
#include "board/port_io.h"
#include "console/screen_text.h"
#include "execution/preview.h"
#include "execution/preview_screen.h"
#include "files/listing.h"
#include "files/program_files.h"
#include "station/printer.h"
#include "station/station.h"

#ifndef TQR_VERSION
#error "TQR_VERSION comes from the build: the project's version"
#endif

namespace tqr {
namespace {

namespace fs = std::filesystem;

// Values getopt_long gives the long options that have no short form.
enum LongOnly : int {
  // Starting at 256 keeps these ids clear of every single-character value getopt_long returns for
  // a short option.
  kCheckOption = 256,
  kListOption,
  kPreviewOption,
  kPortDeviceOption,
  kConfigOption,
  kShowConfigOption,
  kTargetOption,
};

// Shared by the option registration and the dispatch loop: the id getopt_long returns, the long
// name, and the mode it selects.
struct ScriptOption {
  int id;
  std::string_view name;
  Mode mode;
};
constexpr ScriptOption kScriptOptions[] = {
    {kCheckOption, "check", Mode::kCheck},
    {kListOption, "list", Mode::kList},
    {kPreviewOption, "preview", Mode::kPreview},
};
constexpr const char* kPortDeviceName = "port-device";
constexpr const char* kTargetName = "target";

struct TargetName {
  std::string_view name;
  CheckTarget target;
};
// Only exact names match; the parser searches this table for --target's argument.
constexpr TargetName kTargetNames[] = {
    {"pc", CheckTarget::kPc},
    {"card", CheckTarget::kCard},
};

// One line of the help's option list (or more, where the text runs on).
struct HelpRow {
  std::string_view option;
  std::string_view text;
  // A card_only row is left out of the help of a program without a real card. The same condition
  // decides whether ParseCommandLine registers the option.
  bool card_only = false;
};
constexpr HelpRow kHelpRows[] = {
    {"-h, --help", "show this help and exit"},
    {"-V, --version", "show the version and exit"},
    {"    --check FILE",
     "the preview's checks of the program FILE, one per line;\n"
     "exit 0 when there are none, 1 when there are"},
    {"    --target pc|card",
     "with --check: only the findings for a run from the PC,\nor for a download and a run on the "
     "card"},
    {"    --list FILE",
     "the printed listing of FILE, as F4 of the option menu\nsends it to the spooler"},
    {"    --preview FILE", "the preview's picture of FILE as text (in colour on a\nterminal)"},
    {"    --config FILE", "the settings file FILE instead of\n~/.config/tqr7400/tqr7400.toml"},
    {"    --show-config", "show the settings in force as TOML and exit"},
    {"    --port-device PATH", "the port device to use instead of /dev/port", true},
};

// The option list with every text in one column, past the longest option.
std::string OptionList(const ProgramInfo& program) {
  // The width counts the card-only rows too, so both programs put the text in the same column. The
  // longest option, "    --port-device PATH", is 22 characters, so a continued line is indented 2
  // + 22 + 2 = 26 spaces.
  size_t width = 0;
  for (const HelpRow& row : kHelpRows) width = std::max(width, row.option.size());
  const std::string indent(2 + width + 2, ' ');
  std::string text;
  for (const HelpRow& row : kHelpRows) {
    if (row.card_only && !program.real_card) continue;
    std::string_view rest = row.text;
    text += "  " + std::string(row.option) + std::string(width - row.option.size() + 2, ' ');
    // Each '\n' in a row's text ends a line and starts the next at the indent; the text after the
    // last one gets the final newline.
    for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
      text += std::string(rest.substr(0, end)) + "\n" + indent;
    text += std::string(rest) + "\n";
  }
  return text;
}

// Takes the line by value and returns it with mode kWrong and the message, so the parser can end
// with return Wrong(line, ...).
CommandLine Wrong(CommandLine line, std::string what) {
  line.mode = Mode::kWrong;
  line.wrong = std::move(what);
  return line;
}

std::string UsageText(const ProgramInfo& program) {
  const std::string name(program.name);
  std::string text = "Usage: " + name + " [OPTION]... [NAME[.TQ7]]\n";
  text += program.real_card
              ? "The TQR7400 operator station on the card in this PC, reached through the port\n"
                "device " +
                    std::string(kDefaultPortDevice) +
                    " (root or CAP_SYS_RAWIO). Without a card: tqr7400-sim.\n"
              : "The TQR7400 operator station with the card simulated inside it.\n";
  text +=
      "It runs full-screen in a terminal of at least 80 x 25. NAME.TQ7 (the name given,\n"
      "\".TQ7\" added when it is not there) is loaded at start as F5 loads it.\n"
      "\n" +
      OptionList(program);
  text +=
      "\n"
      "The script modes need neither a terminal nor a card; FILE is found as NAME is.\n"
      "They exit 2 when FILE cannot be read; a wrong command line exits 2, a program\n"
      "file that cannot be loaded at start 1, a settings file that cannot be read 2.\n"
      "\n"
      "Full documentation: man " +
      name + "\n";
  return text;
}

// No terminal and no printer: what a preview's station needs to lend its state.
class NoConsole final : public Console {
 public:
  // No key is ever waiting and idling returns at once; a preview only borrows the Station's state.
  std::string ReadKey() override { return ""; }
  void Idle() override {}
  void IdleFor(double) override {}
  void Bell() override {}
};
class NoPrinter final : public Printer {
 public:
  // Every print fails, with the reason "no printer".
  bool Print(const std::string&, std::string* error) override {
    *error = "no printer";
    return false;
  }
};

// The preview as a station just started with `table` loaded and `settings` read would
// show it, on a card with both axes as start-up leaves it.
PreviewResult PreviewOf(std::unique_ptr<ProgramTable> table, const Settings& settings) {
  // Declared before the Station, so they are destroyed after it and the references it takes stay
  // valid while it lives.
  NoConsole console;
  SteadyClock clock;
  EmptyBus card;
  NoPrinter printer;
  // The non-throwing current_path: when the directory cannot be found, the path is empty and the
  // preview goes on.
  std::error_code ec;
  auto st = std::make_unique<Station>(console, clock, card, printer, fs::current_path(ec));
  // The table's contents move into the Station; the moved-from table is freed with the pointer on
  // return.
  st->ProgramTable = std::move(*table);
  st->Settings = settings;
  return PreviewProgram(*st, CardModel{});
}

std::string PreviewText(std::unique_ptr<ProgramTable> table, const Settings& settings,
                        bool colours) {
  Screen screen;
  DrawPreview(screen, PreviewOf(std::move(table), settings));
  return ScreenText(screen, colours);
}

// The findings that concern `target`, the preview's run included, one per line.
std::string ChecksText(std::unique_ptr<ProgramTable> table, const Settings& settings,
                       CheckTarget target, int* found) {
  // found counts only the entries that concern target, and it decides the exit status. With no
  // such entry the text is the kNoProblems line alone.
  std::string text;
  *found = 0;
  for (const CheckEntry& check : PreviewOf(std::move(table), settings).checks) {
    if (!Concerns(check, target)) continue;
    text += CheckLineText(check) + "\n";
    ++*found;
  }
  return *found == 0 ? std::string(kNoProblems) + "\n" : text;
}

// Writes all of `text` to `fd`; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    // write may take fewer bytes than asked, so the loop drops what went out and writes the rest.
    // A call interrupted by a signal is retried; any other failure returns with errno as write
    // left it.
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const ProgramInfo& program, const std::vector<std::string>& args) {
  CommandLine line;
  line.program = program;
  std::vector<option> options = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
  };
  for (const ScriptOption& s : kScriptOptions)
    options.push_back({s.name.data(), required_argument, nullptr, s.id});
  options.push_back({"config", required_argument, nullptr, kConfigOption});
  options.push_back({"show-config", no_argument, nullptr, kShowConfigOption});
  // The simulated program never registers --port-device, so there it is reported as an unknown
  // option.
  if (program.real_card)
    options.push_back({kPortDeviceName, required_argument, nullptr, kPortDeviceOption});
  options.push_back({kTargetName, required_argument, nullptr, kTargetOption});
  // getopt_long finds the end of the table by this all-zero entry.
  options.push_back({nullptr, 0, nullptr, 0});
  // Names an option in messages: the long form where the table has one for id, else the single
  // letter; kConfigOption gives --config.
  auto long_name = [&](int id) {
    for (const option& o : options)
      if (o.name != nullptr && o.val == id) return "--" + std::string(o.name);
    return "-" + std::string(1, static_cast<char>(id));
  };

  // getopt_long reorders its argv, so it gets copies; the first is the program's name.
  std::vector<std::string> words = {std::string(program.name)};
  words.insert(words.end(), args.begin(), args.end());
  // argv points into words, which must outlive the parsing loop; the array ends with a null.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  optind = 0;                 // start afresh, also after an earlier command line
  opterr = 0;                 // the complaint is ours, said once
  std::string script_option;  // "--check FILE" as given, for a complaint
  bool have_target = false;
  for (;;) {
    // The leading ':' makes a missing argument come back as ':' instead of '?', so the two
    // complaints can differ.
    const int id = getopt_long(argc, argv.data(), ":hV", options.data(), nullptr);
    if (id == -1) break;
    if (id == 'h' || id == 'V') {
      line.mode = id == 'h' ? Mode::kHelp : Mode::kVersion;
      return line;
    }
    // Only long options take arguments, so optopt here is one of their ids.
    if (id == ':')
      return Wrong(line, "option '" + long_name(optopt) + "' needs " +
                             (optopt == kPortDeviceOption ? "a PATH"
                              : optopt == kTargetOption   ? "pc or card"
                                                          : "a FILE"));
    if (id == '?') {
      // optopt is nonzero for an unknown short letter. Otherwise the word just read is shown, cut
      // at '=', so --colour=red shows as --colour.
      const std::string given = argv[optind - 1];
      const std::string shown = optopt != 0 ? "-" + std::string(1, static_cast<char>(optopt))
                                            : given.substr(0, given.find('='));
      return Wrong(line, "unknown option '" + shown + "'");
    }
    if (id == kConfigOption) {
      line.config = optarg;
      // "--config=" gives an empty argument, which is refused as a missing FILE.
      if (line.config.empty()) return Wrong(line, "option '--config' needs a FILE");
      continue;
    }
    if (id == kShowConfigOption) {
      // A --show-config after a script option is refused, and so is a script option after
      // --show-config.
      if (line.mode != Mode::kStation) return Wrong(line, "--show-config with a script mode");
      line.mode = Mode::kShowConfig;
      continue;
    }
    if (id == kPortDeviceOption) {
      line.port_device = optarg;
      if (line.port_device.empty()) return Wrong(line, "option '--port-device' needs a PATH");
      continue;
    }
    if (id == kTargetOption) {
      const std::string_view name = optarg;
      const auto known = std::find_if(std::begin(kTargetNames), std::end(kTargetNames),
                                      [&](const TargetName& t) { return t.name == name; });
      if (known == std::end(kTargetNames))
        return Wrong(line, "unknown target '" + std::string(name) + "' (pc or card)");
      line.target = known->target;
      // Checked against the mode only after the loop, because --target may come before --check.
      have_target = true;
      continue;
    }
    for (const ScriptOption& s : kScriptOptions) {
      if (s.id != id) continue;
      if (line.mode == Mode::kShowConfig) return Wrong(line, "--show-config with a script mode");
      // A second script option ends the parse at once.
      if (line.mode != Mode::kStation)
        return Wrong(line, "one of --check, --list and --preview at most");
      line.mode = s.mode;
      // "--check --target card FILE": the option after it is read as one, and the file
      // comes as the operand.
      if (std::string_view(optarg).starts_with("--target")) {
        // Stepping optind back makes getopt_long read that word again, this time as the --target
        // option. file stays empty until the operand fills it, and script_option stays empty so
        // the operand is allowed.
        --optind;
        continue;
      }
      line.file = optarg;
      if (line.file.empty())
        return Wrong(line, "option '--" + std::string(s.name) + "' needs a FILE");
      // Kept for the complaint when an operand names a second file.
      script_option = "--" + std::string(s.name) + " " + line.file;
    }
  }
  // What is left are the operands: the program file, "-" and "" included.
  for (int i = optind; i < argc; ++i) {
    // getopt_long has moved the operands to the end, from optind on. An operand after a script
    // option's FILE, a second operand, or an empty one is refused; "-" is taken as a name.
    const std::string operand = argv[i];
    if (!script_option.empty())
      return Wrong(line, "one program file at most ('" + operand + "' and " + script_option + ")");
    if (i > optind) return Wrong(line, "one program file at most ('" + operand + "')");
    if (operand.empty()) return Wrong(line, "an empty program file name");
    line.file = operand;
  }
  // This also catches --target with no script mode, or with --list or --preview.
  if (have_target && line.mode != Mode::kCheck)
    return Wrong(line, "option '--target' goes with --check");
  // Reached when --check's argument was --target and no operand followed.
  if (line.mode == Mode::kCheck && line.file.empty())
    return Wrong(line, "option '--check' needs a FILE");
  return line;
}

std::unique_ptr<ProgramTable> ReadNamedProgram(const std::string& name, std::string* why) {
  // Forwards with an empty path as the first argument.
  return ReadNamedProgram(fs::path(), name, why);
}

Answer AnswerWithoutStation(const CommandLine& line, bool colours) {
  const std::string name(line.program.name);
  Answer answer;
  switch (line.mode) {
    // Nothing to answer: status 0 and no text.
    case Mode::kStation:
      break;
    case Mode::kHelp:
      answer.out = UsageText(line.program);
      break;
    case Mode::kVersion:
      answer.out = name + " " + TQR_VERSION + "\n";
      break;
    case Mode::kWrong:
      answer.status = 2;
      // For example: "tqr7400-sim: unknown option '--x'; see 'tqr7400-sim --help'".
      answer.err = name + ": " + line.wrong + "; see '" + name + " --help'\n";
      break;
    case Mode::kShowConfig: {
      Settings settings;
      std::string why;
      // Uses the same search for settings as the station, so it shows the file a start would read,
      // or the defaults when there is none.
      if (ReadSettingsInForce(line, &settings, &why)) {
        answer.out = SettingsToml(settings);
      } else {
        answer.status = 2;
        answer.err = name + ": " + why + "\n";
      }
      break;
    }
    case Mode::kCheck:
    case Mode::kList:
    case Mode::kPreview: {
      std::string why;
      // The program is read first, so an unreadable FILE gives status 2 even when the settings
      // file is also broken.
      std::unique_ptr<ProgramTable> table = ReadNamedProgram(line.file, &why);
      if (!table) {
        answer.status = 2;
        answer.err = name + ": cannot read " + why + "\n";
        break;
      }
      // The travel limits are the machine's: the checks hold the moves against them.
      Settings settings;
      // --list prints the table alone and needs no settings, so a broken settings file does not
      // stop it.
      if (line.mode != Mode::kList && !ReadSettingsInForce(line, &settings, &why)) {
        answer.status = 2;
        answer.err = name + ": " + why + "\n";
        break;
      }
      if (line.mode == Mode::kList) {
        answer.out = ListingText(*table);
      } else if (line.mode == Mode::kPreview) {
        answer.out = PreviewText(std::move(table), settings, colours);
      } else {
        int found = 0;
        answer.out = ChecksText(std::move(table), settings, line.target, &found);
        // 1 when any finding concerns the target, else 0.
        answer.status = found > 0 ? 1 : 0;
      }
      break;
    }
  }
  return answer;
}

std::optional<int> AnswerCommandLine(const CommandLine& line,
                                     std::unique_ptr<ProgramTable>* program) {
  const std::string name(line.program.name);
  if (line.mode == Mode::kStation) {
    // No file was named: the station starts with nothing loaded.
    if (line.file.empty()) return std::nullopt;
    std::string why;
    *program = ReadNamedProgram(line.file, &why);
    if (*program) return std::nullopt;
    const std::string said = name + ": cannot load " + why + "\n";
    // Said before the terminal is taken over; a failed write of this message goes unreported.
    WriteAll(STDERR_FILENO, said);
    return 1;
  }
  // Colour only when standard output is a terminal, so a preview sent to a file or pipe is plain
  // text.
  const Answer answer = AnswerWithoutStation(line, isatty(STDOUT_FILENO) == 1);
  // A failed write of the answer replaces its status with 2, and the reason comes from the errno
  // WriteAll left.
  if (!WriteAll(STDOUT_FILENO, answer.out)) {
    const std::string said = name + ": cannot write the answer: " + std::strerror(errno) + "\n";
    WriteAll(STDERR_FILENO, said);
    return 2;
  }
  // Errors go out after the answer; the result of this write is not checked.
  WriteAll(STDERR_FILENO, answer.err);
  return answer.status;
}

bool ReadSettingsInForce(const CommandLine& line, Settings* settings, std::string* error) {
  // A file named with --config must exist; the default file may be absent.
  if (!line.config.empty()) return LoadSettings(line.config, true, settings, error);
  const fs::path path = SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  // When neither variable gives a directory there is no file to read, and the defaults stand.
  return path.empty() || LoadSettings(path, false, settings, error);
}

std::string PortDeviceTrouble(const CommandLine& line, int error) {
  const std::string name(line.program.name);
  const std::string& device = line.port_device;
  // A missing device gets its own line pointing at the simulator. Other errors give the device and
  // the reason, with a privilege hint added for EACCES and EPERM.
  if (error == ENOENT)
    return name + ": the port device " + device +
           " does not exist on this machine; use tqr7400-sim for the simulated card";
  std::string text =
      name + ": cannot open the port device (" + device + ": " + std::strerror(error) + "); ";
  if (error == EACCES || error == EPERM) text += "run as root or with CAP_SYS_RAWIO, or ";
  return text + "use tqr7400-sim for the simulated card";
}

}  // namespace tqr
