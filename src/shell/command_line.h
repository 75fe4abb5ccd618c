#pragma once
// The command line of both programs: help, version, a program file to start with, the
// port device, and the script modes that answer without a terminal or a card.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/program_table.h"
#include "settings/settings.h"

namespace tqr {

// Which of the two programs reads the command line.
struct ProgramInfo {
  std::string_view name;   // how the program names itself in its messages
  bool real_card = false;  // the station on a real card: takes --port-device
};
inline constexpr ProgramInfo kSimulatedStation{"tqr7400-sim", false};
inline constexpr ProgramInfo kCardStation{"tqr7400", true};

// Whom a finding concerns (execution/preview.h).
enum class CheckTarget : uint8_t;

inline constexpr std::string_view kDefaultPortDevice = "/dev/port";

enum class Mode {
  kStation,     // the station in the terminal
  kHelp,        // -h, --help
  kVersion,     // -V, --version
  kCheck,       // --check [--target pc|card] FILE
  kList,        // --list FILE
  kPreview,     // --preview FILE
  kShowConfig,  // --show-config
  kWrong,       // a command line the program does not take
};

struct CommandLine {
  ProgramInfo program;
  Mode mode = Mode::kStation;
  // The program file: loaded at start (none when empty), or read by a script mode.
  std::string file;
  std::string port_device = std::string(kDefaultPortDevice);
  std::string config;  // --config FILE: the settings file instead of the user's
  std::string wrong;   // kWrong: what is wrong, "unknown option '--x'"
  // --check: the findings that concern this target; kBoth for all.
  CheckTarget target{};
};

// Reads the arguments after the program's own name. A later argument is not looked at
// once help or the version is asked for, or something is wrong.
CommandLine ParseCommandLine(const ProgramInfo& program, const std::vector<std::string>& args);

// What a run without the station writes and how it ends.
struct Answer {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The answer for every mode but kStation: the help text, the version, the wrong
// command line (status 2), or a script mode's output. `colours`: standard output is a
// terminal, so the preview may be drawn in colour. Script modes exit 2 when the file
// cannot be read; --check exits 1 when it finds something that concerns its target.
Answer AnswerWithoutStation(const CommandLine& line, bool colours);

// The program file a command line names, read as F5 reads a typed name: NAME or
// NAME.TQ7 (".TQ7" in any case), in the directory the name gives or the current one,
// matched without regard to case where that file does not exist. Null when it cannot
// be read, with "NAME.TQ7: " and the reason in `why`.
std::unique_ptr<ProgramTable> ReadNamedProgram(const std::string& name, std::string* why);

// For main(): answers every mode but kStation and writes the answer out, and for the
// station reads the program file to start with into `program`. Returns the exit
// status when the program ends here (the file cannot be loaded: status 1, said on
// standard error before the terminal is taken over); nothing when the station starts.
std::optional<int> AnswerCommandLine(const CommandLine& line,
                                     std::unique_ptr<ProgramTable>* program);

// Reads the settings in force into `settings`: the file --config names (which must
// exist), else the user's settings file when there is one. False with the line that
// names the fault in `error`, and the station does not start (status 2).
bool ReadSettingsInForce(const CommandLine& line, Settings* settings, std::string* error);

// The line `tqr7400` gives when the port device cannot be opened (`error` is errno).
std::string PortDeviceTrouble(const CommandLine& line, int error);

}  // namespace tqr
