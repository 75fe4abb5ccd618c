#include "shell/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

struct ScriptOption {
  std::string_view name;
  Mode mode;
};
constexpr ScriptOption kScriptOptions[] = {
    {"--check", Mode::kCheck},
    {"--list", Mode::kList},
    {"--preview", Mode::kPreview},
};
constexpr std::string_view kPortDeviceOption = "--port-device";
constexpr std::string_view kTargetOption = "--target";

struct TargetName {
  std::string_view name;
  CheckTarget target;
};
constexpr TargetName kTargetNames[] = {
    {"pc", CheckTarget::kPc},
    {"card", CheckTarget::kCard},
};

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
      "\n"
      "  -h, --help            show this help and exit\n"
      "  -V, --version         show the version and exit\n"
      "      --check FILE      the preview's checks of the program FILE, one per line;\n"
      "                        exit 0 when there are none, 1 when there are\n"
      "      --target pc|card  with --check: only the findings that concern a run from\n"
      "                        the PC, or a download and a run on the card\n"
      "      --list FILE       the printed listing of FILE, as F4 of the option menu\n"
      "                        sends it to the spooler\n"
      "      --preview FILE    the preview's picture of FILE as text (in colour on a\n"
      "                        terminal)\n";
  if (program.real_card)
    text += "      --port-device PATH  the port device to use instead of " +
            std::string(kDefaultPortDevice) + "\n";
  text +=
      "\n"
      "The script modes need neither a terminal nor a card; FILE is found as NAME is.\n"
      "They exit 2 when FILE cannot be read; a wrong command line exits 2, a program\n"
      "file that cannot be loaded at start 1.\n"
      "\n"
      "Full documentation: man " +
      name + "\n";
  return text;
}

// No terminal and no printer: what a preview's station needs to lend its state.
class NoConsole final : public Console {
 public:
  std::string ReadKey() override { return ""; }
  void Idle() override {}
  void IdleFor(double) override {}
  void Bell() override {}
};
class NoPrinter final : public Printer {
 public:
  bool Print(const std::string&, std::string* error) override {
    *error = "no printer";
    return false;
  }
};

// The preview as a station just started with `table` loaded would show it, on a card
// with both axes as start-up leaves it.
PreviewResult PreviewOf(std::unique_ptr<ProgramTable> table) {
  NoConsole console;
  SteadyClock clock;
  EmptyBus card;
  NoPrinter printer;
  std::error_code ec;
  auto st = std::make_unique<Station>(console, clock, card, printer, fs::current_path(ec));
  st->ProgramTable = std::move(*table);
  return PreviewProgram(*st, CardModel{});
}

std::string PreviewText(std::unique_ptr<ProgramTable> table, bool colours) {
  Screen screen;
  DrawPreview(screen, PreviewOf(std::move(table)));
  return ScreenText(screen, colours);
}

// The findings that concern `target`, the preview's run included, one per line.
std::string ChecksText(std::unique_ptr<ProgramTable> table, CheckTarget target, int* found) {
  std::string text;
  *found = 0;
  for (const CheckEntry& check : PreviewOf(std::move(table)).checks) {
    if (!Concerns(check, target)) continue;
    text += CheckLineText(check) + "\n";
    ++*found;
  }
  return *found == 0 ? std::string(kNoProblems) + "\n" : text;
}

// Writes all of `text` to `fd`; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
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
  const std::string name(program.name);
  bool operands_only = false;
  bool have_operand = false;
  bool have_target = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (operands_only || arg.empty() || arg[0] != '-' || arg == "-") {
      if (have_operand) return Wrong(line, "one program file at most ('" + arg + "')");
      if (arg.empty()) return Wrong(line, "an empty program file name");
      line.file = arg;
      have_operand = true;
      continue;
    }
    if (arg == "--") {
      operands_only = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      line.mode = Mode::kHelp;
      return line;
    }
    if (arg == "-V" || arg == "--version") {
      line.mode = Mode::kVersion;
      return line;
    }
    // "--option VALUE" or "--option=VALUE".
    const std::string option = arg.substr(0, arg.find('='));
    const bool joined = option.size() < arg.size();
    auto value = [&](std::string* out) {
      if (joined) {
        *out = arg.substr(option.size() + 1);
      } else if (i + 1 < args.size()) {
        *out = args[++i];
      } else {
        return false;
      }
      return true;
    };
    const ScriptOption* script = nullptr;
    for (const ScriptOption& s : kScriptOptions)
      if (s.name == option) script = &s;
    if (script != nullptr) {
      if (line.mode != Mode::kStation)
        return Wrong(line, "one of --check, --list and --preview at most");
      if (have_operand) return Wrong(line, "one program file at most ('" + option + "')");
      if (!value(&line.file) || line.file.empty())
        return Wrong(line, "option '" + option + "' needs a FILE");
      line.mode = script->mode;
      have_operand = true;
      continue;
    }
    if (option == kTargetOption) {
      std::string name;
      if (!value(&name) || name.empty())
        return Wrong(line, "option '" + option + "' needs pc or card");
      const auto known = std::find_if(std::begin(kTargetNames), std::end(kTargetNames),
                                      [&](const TargetName& t) { return t.name == name; });
      if (known == std::end(kTargetNames))
        return Wrong(line, "unknown target '" + name + "' (pc or card)");
      line.target = known->target;
      have_target = true;
      continue;
    }
    if (program.real_card && option == kPortDeviceOption) {
      if (!value(&line.port_device) || line.port_device.empty())
        return Wrong(line, "option '" + option + "' needs a PATH");
      continue;
    }
    return Wrong(line, "unknown option '" + (option.starts_with("--") ? option : arg) + "'");
  }
  if (have_target && line.mode != Mode::kCheck)
    return Wrong(line, "option '" + std::string(kTargetOption) + "' goes with --check");
  return line;
}

std::unique_ptr<ProgramTable> ReadNamedProgram(const std::string& name, std::string* why) {
  const fs::path given(name);
  const fs::path directory = given.parent_path();
  std::string file;
  if (given.filename().empty() || !ProgramFileName(given.filename().string(), &file)) {
    *why = "'" + name + "' names no program file";
    return nullptr;
  }
  std::string several;
  const fs::path path = ProgramFileToLoad(directory, file, &several);
  auto table = std::make_unique<ProgramTable>();
  std::string reason;
  if (ReadProgramFromFile(path, *table, &reason)) return table;
  *why = path.string() + ": " + (several.empty() ? reason : several);
  return nullptr;
}

Answer AnswerWithoutStation(const CommandLine& line, bool colours) {
  const std::string name(line.program.name);
  Answer answer;
  switch (line.mode) {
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
      answer.err = name + ": " + line.wrong + "; see '" + name + " --help'\n";
      break;
    case Mode::kCheck:
    case Mode::kList:
    case Mode::kPreview: {
      std::string why;
      std::unique_ptr<ProgramTable> table = ReadNamedProgram(line.file, &why);
      if (!table) {
        answer.status = 2;
        answer.err = name + ": cannot read " + why + "\n";
        break;
      }
      if (line.mode == Mode::kList) {
        answer.out = ListingText(*table);
      } else if (line.mode == Mode::kPreview) {
        answer.out = PreviewText(std::move(table), colours);
      } else {
        int found = 0;
        answer.out = ChecksText(std::move(table), line.target, &found);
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
    if (line.file.empty()) return std::nullopt;
    std::string why;
    *program = ReadNamedProgram(line.file, &why);
    if (*program) return std::nullopt;
    const std::string said = name + ": cannot load " + why + "\n";
    WriteAll(STDERR_FILENO, said);
    return 1;
  }
  const Answer answer = AnswerWithoutStation(line, isatty(STDOUT_FILENO) == 1);
  if (!WriteAll(STDOUT_FILENO, answer.out)) {
    const std::string said = name + ": cannot write the answer: " + std::strerror(errno) + "\n";
    WriteAll(STDERR_FILENO, said);
    return 2;
  }
  WriteAll(STDERR_FILENO, answer.err);
  return answer.status;
}

std::string PortDeviceTrouble(const CommandLine& line, int error) {
  const std::string name(line.program.name);
  const std::string& device = line.port_device;
  if (error == ENOENT)
    return name + ": the port device " + device +
           " does not exist on this machine; use tqr7400-sim for the simulated card";
  std::string text =
      name + ": cannot open the port device (" + device + ": " + std::strerror(error) + "); ";
  if (error == EACCES || error == EPERM) text += "run as root or with CAP_SYS_RAWIO, or ";
  return text + "use tqr7400-sim for the simulated card";
}

}  // namespace tqr
