// The command line: what it asks for, the answers that need no terminal and no card,
// and how a program file named on it is found and read.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <regex>

#include "execution/preview.h"
#include "execution/preview_screen.h"
#include "files/listing.h"
#include "files/program_file_format.h"
#include "files/recovery.h"
#include "shell/main_loops.h"
#include "support/test_station.h"

namespace tqr {
namespace {

namespace fs = std::filesystem;

// In bundled short options the first known letter decides and later letters are skipped, so -hV is
// help while -Vh and -Vx are version. An unknown letter before the known one is an error. An
// unknown option after --help is ignored, but one before it is reported. "--" ends the options,
// and "-" alone is a file name.
TEST(ParseCommandLine, ReadsWhatEachProgramTakes) {
  struct Case {
    std::vector<std::string> args;
    bool real_card;
    Mode mode;
    std::string file;
    std::string port_device;
    std::string wrong;  // a part of the complaint
  };
  // Every case that does not set a port device expects this default.
  const std::string dev(kDefaultPortDevice);
  // --port-device exists only on the card station; the simulated one treats it as unknown. Each
  // mode option takes the single program file, so a file name beside --check or --list, or two
  // modes together, is refused.
  const Case cases[] = {
      {{}, false, Mode::kStation, "", dev, ""},
      {{"demo"}, false, Mode::kStation, "demo", dev, ""},
      {{"-h"}, false, Mode::kHelp, "", dev, ""},
      {{"--help", "--nonsense"}, false, Mode::kHelp, "", dev, ""},
      {{"-V"}, true, Mode::kVersion, "", dev, ""},
      {{"--version"}, false, Mode::kVersion, "", dev, ""},
      {{"--check", "a.TQ7"}, false, Mode::kCheck, "a.TQ7", dev, ""},
      {{"--list=b"}, false, Mode::kList, "b", dev, ""},
      {{"--preview", "c"}, true, Mode::kPreview, "c", dev, ""},
      {{"--port-device", "/tmp/ports", "demo"}, true, Mode::kStation, "demo", "/tmp/ports", ""},
      {{"--port-device=/tmp/p"}, true, Mode::kStation, "", "/tmp/p", ""},
      {{"--", "-odd"}, false, Mode::kStation, "-odd", dev, ""},
      {{"-hV"}, false, Mode::kHelp, "", dev, ""},
      {{"-Vh"}, false, Mode::kVersion, "", dev, ""},
      {{"-"}, false, Mode::kStation, "-", dev, ""},
      {{"demo", "--port-device", "/tmp/p"}, true, Mode::kStation, "demo", "/tmp/p", ""},
      {{"demo", "--", "--help"},
       false,
       Mode::kWrong,
       "",
       dev,
       "one program file at most ('--help')"},
      {{"-Vx"}, false, Mode::kVersion, "", dev, ""},
      {{"-xV"}, false, Mode::kWrong, "", dev, "unknown option '-x'"},
      {{"CARD", "--check", "NEST"},
       false,
       Mode::kWrong,
       "",
       dev,
       "one program file at most ('CARD' and --check NEST)"},
      {{"--nonsense"}, false, Mode::kWrong, "", dev, "unknown option '--nonsense'"},
      {{"--nonsense=1"}, false, Mode::kWrong, "", dev, "unknown option '--nonsense'"},
      {{"-x", "--help"}, false, Mode::kWrong, "", dev, "unknown option '-x'"},
      {{"--port-device", "/p"}, false, Mode::kWrong, "", dev, "unknown option '--port-device'"},
      {{"--port-device"}, true, Mode::kWrong, "", dev, "'--port-device' needs a PATH"},
      {{"--check"}, false, Mode::kWrong, "", dev, "'--check' needs a FILE"},
      {{"a", "b"}, false, Mode::kWrong, "", dev, "one program file at most ('b')"},
      {{""}, false, Mode::kWrong, "", dev, "an empty program file name"},
      {{"--list", "a", "b"}, false, Mode::kWrong, "", dev, "one program file at most"},
      {{"a", "--list", "b"}, false, Mode::kWrong, "", dev, "one program file at most"},
      {{"--list", "a", "--check", "b"}, false, Mode::kWrong, "", dev, "--check, --list"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    SCOPED_TRACE(shown);
    // real_card picks which station's options are parsed.
    const CommandLine line =
        ParseCommandLine(c.real_card ? kCardStation : kSimulatedStation, c.args);
    EXPECT_EQ(line.mode, c.mode);
    // For a refused line only the complaint is checked, not the file or the device.
    if (c.mode == Mode::kWrong) {
      EXPECT_NE(line.wrong.find(c.wrong), std::string::npos) << line.wrong;
      continue;
    }
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.port_device, c.port_device);
  }
}

// Help answers on standard output with status 0 and writes nothing to standard error.
TEST(AnswerWithoutStation, HelpVersionAndAWrongCommandLine) {
  const Answer help = AnswerWithoutStation(ParseCommandLine(kCardStation, {"--help"}), false);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tqr7400 [OPTION]... [NAME[.TQ7]]\n", 0), 0u) << help.out;
  for (const char* option : {"--help", "--version", "--check FILE", "--list FILE", "--preview FILE",
                             "--port-device PATH", "man tqr7400"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(help.err, "");
  // Every option's text starts in one column, and so does every line it runs on to.
  size_t column = 0;
  // Each pass takes one line of the help text: end is left at the newline found, and the next
  // search starts just past it.
  for (size_t at = 0, end; (end = help.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string row = help.out.substr(at, end - at);
    // Only indented rows belong to the option list.
    if (!row.starts_with("  ")) continue;
    const size_t first = row.find_first_not_of(' ');
    // On an option row the text starts after the first run of two spaces following the option. On
    // a continuation row it starts at the first non-space character.
    const size_t text =
        row[first] == '-' ? row.find_first_not_of(' ', row.find("  ", first)) : first;
    // The first row found sets the column that every other row must match.
    if (column == 0) column = text;
    EXPECT_EQ(text, column) << row;
  }
  // The column must lie to the right of the longest option as printed, so that no option runs into
  // its text.
  EXPECT_GT(column, std::string("      --port-device PATH").size());
  const Answer sim_help = AnswerWithoutStation(ParseCommandLine(kSimulatedStation, {"-h"}), false);
  // The simulated station's help leaves out --port-device, matching its parser, which refuses that
  // option.
  EXPECT_EQ(sim_help.out.find("--port-device"), std::string::npos) << "no such option there";

  const Answer version = AnswerWithoutStation(ParseCommandLine(kSimulatedStation, {"-V"}), false);
  EXPECT_EQ(version.status, 0);
  // The version line holds the simulated program's name and a three-part number.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("tqr7400-sim [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;

  const Answer wrong =
      AnswerWithoutStation(ParseCommandLine(kSimulatedStation, {"--frobnicate"}), false);
  // A refused command line exits with status 2 and writes nothing to standard output. On standard
  // error it names the program and points to its help option.
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "tqr7400-sim: unknown option '--frobnicate'; see 'tqr7400-sim --help'\n");
}

// Program files in a directory of their own; the answers are compared with what the
// station's own operations give for the same program.
class ScriptModes : public ::testing::Test {
 protected:
  ScriptModes() {
    flawed_[1] = {"GOTO", "12", "", "", ""};
    flawed_[2] = {"LOOP", "1", "0", "", ""};
    flawed_[3] = {"ZZZZ", "", "", "", ""};
    flawed_[4] = {"WAIT", "900", "", "long one", ""};
    clean_[1] = {"ACCL", "10", "", "slow start", ""};
    clean_[2] = {"GO", "", "", "", ""};
    clean_[3] = {"OUT", "000101", "", "", ""};
    Write("FLAWED.TQ7", flawed_);
    Write("CLEAN.TQ7", clean_);
  }
  void Write(const std::string& name, const ProgramTable& table) const {
    // Binary mode keeps the bytes exactly as ProgramFileText gives them, line ends included.
    std::ofstream(dir_.path() / name, std::ios::binary) << ProgramFileText(table);
  }
  // Ask starts from the simulated station's defaults and sets only the mode and the full file
  // path, so callers give bare names.
  Answer Ask(Mode mode, const std::string& name, bool colours = false) const {
    CommandLine line = ParseCommandLine(kSimulatedStation, {});
    line.mode = mode;
    line.file = (dir_.path() / name).string();
    return AnswerWithoutStation(line, colours);
  }
  // The expected output is the station's own check of the same table, with one CheckLineText per
  // line.
  static std::string ChecksOf(const ProgramTable& table) {
    std::string text;
    for (const CheckEntry& check : CheckProgram(table, CardModel{}))
      text += CheckLineText(check) + "\n";
    return text;
  }

  // The temporary directory is built before the constructor body runs, so Write can already place
  // files in it.
  testing::TempDir dir_;
  ProgramTable flawed_;
  ProgramTable clean_;
};

// Check exits with status 1 when it finds anything, and its lines match the station's checks of
// the same table.
TEST_F(ScriptModes, CheckWritesEachCheckOnALineAndExitsByWhatItFound) {
  const Answer flawed = Ask(Mode::kCheck, "FLAWED");
  ASSERT_FALSE(ChecksOf(flawed_).empty());
  EXPECT_EQ(flawed.out, ChecksOf(flawed_));
  EXPECT_NE(flawed.out.find("LINE 3: "), std::string::npos) << flawed.out;
  EXPECT_EQ(flawed.status, 1);
  EXPECT_EQ(flawed.err, "");

  // Asking for CLEAN.TQ7 here and CLEAN elsewhere shows that a name is found with or without .TQ7.
  const Answer clean = Ask(Mode::kCheck, "CLEAN.TQ7");
  EXPECT_EQ(clean.out, "NO PROBLEMS FOUND\n");
  EXPECT_EQ(clean.status, 0);
}

TEST_F(ScriptModes, ListWritesTheBytesOfThePrintedListing) {
  const Answer list = Ask(Mode::kList, "CLEAN");
  EXPECT_EQ(list.out, ListingText(clean_));
  EXPECT_EQ(list.status, 0);
}

// The picture is the one F8 of the option menu shows right after start-up with the
// same program loaded on the simulated card.
TEST_F(ScriptModes, PreviewDrawsWhatTheStationShowsAfterStartUp) {
  // Each program is loaded into a fresh simulated station as at start-up, and the screen left by
  // ShowPreview is the picture that preview mode must print.
  for (const ProgramTable* program : {&clean_, &flawed_}) {
    testing::TestStation t;
    StartUp(t.st, std::make_unique<ProgramTable>(*program));
    // It waits for a key with the picture shown.
    EXPECT_TRUE(t.RunUntilIdle([&] { ShowPreview(t.st); }));
    const Answer preview = Ask(Mode::kPreview, program == &clean_ ? "CLEAN" : "FLAWED");
    EXPECT_EQ(preview.out, ScreenText(t.console));
    EXPECT_EQ(preview.status, 0);
  }
}

TEST_F(ScriptModes, PreviewInColourForATerminal) {
  const Answer plain = Ask(Mode::kPreview, "CLEAN");
  const Answer coloured = Ask(Mode::kPreview, "CLEAN", true);
  EXPECT_EQ(plain.out.find('\033'), std::string::npos);
  // Bright white on blue, and every row ends with the colours reset.
  EXPECT_EQ(coloured.out.rfind("\033[97;44mPROGRAM PREVIEW - NOTHING MOVES", 0), 0u)
      << coloured.out.substr(0, 60);
  size_t resets = 0;
  // at moves one past each match so that the same reset is not counted twice.
  for (size_t at = 0; (at = coloured.out.find("\033[0m\n", at)) != std::string::npos; ++at)
    ++resets;
  EXPECT_EQ(resets, 25u);
  // Without the escape sequences it is the plain picture.
  EXPECT_EQ(std::regex_replace(coloured.out, std::regex("\033\\[[0-9;]*m"), ""), plain.out);
}

TEST_F(ScriptModes, AFileThatCannotBeReadExitsTwoSayingWhy) {
  // A row with three of the five quoted fields is not a program file, and the reason names its
  // line.
  std::ofstream(dir_.path() / "CUT.TQ7", std::ios::binary) << "\"ACCL\",\"10\",\"\"\r\n";
  // Asking for DIR finds this directory because .TQ7 is added first, while a name with a trailing
  // slash is used as given.
  fs::create_directory(dir_.path() / "DIR.TQ7");
  struct Case {
    Mode mode;
    const char* name;
    std::string said;
  };
  const std::string d = dir_.path().string() + "/";
  const Case cases[] = {
      {Mode::kCheck, "MISSING", "cannot read " + d + "MISSING.TQ7: no such file or directory"},
      {Mode::kList, "CUT", "cannot read " + d + "CUT.TQ7: not a program file (line 1)"},
      {Mode::kPreview, "DIR", "cannot read " + d + "DIR.TQ7: is a directory"},
      {Mode::kCheck, "DIR.TQ7/", "cannot read " + d + "DIR.TQ7/: is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer answer = Ask(c.mode, c.name);
    // Each unreadable file exits with status 2, writes nothing to standard output and puts the
    // reason on standard error after the program name.
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.err, "tqr7400-sim: " + c.said + "\n");
  }
}

TEST(ReadNamedProgram, FindsTheFileAsALoadFindsATypedName) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // each holding one GO line with its name as comment
    std::string name;
    std::string loaded;  // the file read, "" when none
    std::string why;     // a part of the reason
  };
  const Case cases[] = {
      {"the name and .TQ7", {"DEMO.TQ7", "DEMO"}, "DEMO", "DEMO.TQ7", ""},
      {"a typed .TQ7 is not doubled", {"DEMO.TQ7"}, "DEMO.TQ7", "DEMO.TQ7", ""},
      {"a typed .tq7 in another case", {"DEMO.TQ7"}, "DEMO.tq7", "DEMO.TQ7", ""},
      {"the one file matching without regard to case", {"demo.TQ7"}, "DEMO", "demo.TQ7", ""},
      {"an exact match before others", {"demo.TQ7", "DEMO.TQ7"}, "demo", "demo.TQ7", ""},
      {"two matches load neither",
       {"demo.TQ7", "Demo.tq7"},
       "DEMO",
       "",
       "DEMO.TQ7: no such file, and 2 files match it without regard to case: Demo.tq7 "
       "demo.TQ7"},
      {"nothing matches", {"OTHER.TQ7"}, "DEMO", "", "DEMO.TQ7: no such file or directory"},
      {"a directory is named as one", {}, "", "", "/: is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    for (const std::string& file : c.files)
      std::ofstream(dir.path() / file, std::ios::binary)
          << "\"GO\",\"\",\"\",\"" << file << "\",\"\"\r\n";
    std::string why;
    // An empty name stands for the temporary directory itself, with a trailing slash.
    const std::string name = c.name.empty() ? dir.path().string() + "/" : c.name;
    const std::unique_ptr<ProgramTable> table =
        ReadNamedProgram(name.front() == '/' ? name : (dir.path() / name).string(), &why);
    // For a name that must fail, the table is null and why carries the reason.
    if (c.loaded.empty()) {
      EXPECT_EQ(table, nullptr);
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      continue;
    }
    ASSERT_NE(table, nullptr) << why;
    EXPECT_EQ((*table)[1].Comment, c.loaded);
  }
}

// Without a directory in it, a name is found in the current directory.
TEST(ReadNamedProgram, ANameAloneIsLookedForInTheCurrentDirectory) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "here.TQ7", std::ios::binary) << "\"GO\",\"\",\"\",\"\",\"\"\r\n";
  // The current directory is restored before any ASSERT can end the test, so a failure does not
  // leave later tests running in this temporary directory.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  std::string why;
  const std::unique_ptr<ProgramTable> table = ReadNamedProgram("HERE", &why);
  std::string missing_why;
  const std::unique_ptr<ProgramTable> missing = ReadNamedProgram("GONE", &missing_why);
  fs::current_path(before);
  ASSERT_NE(table, nullptr) << why;
  EXPECT_EQ((*table)[1].Mnemonic, "GO");
  EXPECT_EQ(missing, nullptr);
  // The reason names the file with .TQ7 added and without any directory.
  EXPECT_EQ(missing_why, "GONE.TQ7: no such file or directory");
}

TEST(StartUpWithAProgram, LoadsItAsF5WouldAndCountsItUnchanged) {
  testing::TestStation t;
  auto program = std::make_unique<ProgramTable>();
  for (int n = 1; n <= 15; ++n) (*program)[n] = {"GO", "", "", "", ""};
  // CurrentLine and WindowRow are moved away from 1 to show that StartUp puts both back.
  t.st.CurrentLine = 9;
  t.st.WindowRow = 4;
  StartUp(t.st, std::move(program));
  EXPECT_EQ(LineCount(t.st.ProgramTable), 15);
  EXPECT_EQ(t.st.CurrentLine, 1);
  EXPECT_EQ(t.st.WindowRow, 1);
  EXPECT_EQ(t.st.ErrorRoute, ErrorRoute::General);
  // Row 3 of the console is where the first program line is drawn.
  EXPECT_EQ(testing::Utf8Row(t.console, 3).rfind("│ 1  GO ", 0), 0u)
      << testing::Utf8Row(t.console, 3);
  EXPECT_FALSE(ProgramChanged(t.st));
}

// PortDeviceTrouble turns the errno of a failed open into a message. ENOENT says the device does
// not exist and points to tqr7400-sim. EACCES and EPERM give the system text with the root or
// CAP_SYS_RAWIO hint, and any other error gives the system text without that hint.
TEST(PortDeviceTrouble, AMissingDeviceIsNotAMatterOfRights) {
  const CommandLine line = ParseCommandLine(kCardStation, {"--port-device", "/nowhere/port"});
  const std::string missing = PortDeviceTrouble(line, ENOENT);
  EXPECT_EQ(missing,
            "tqr7400: the port device /nowhere/port does not exist on this machine; use "
            "tqr7400-sim for the simulated card");
  const std::string denied = PortDeviceTrouble(line, EACCES);
  EXPECT_EQ(denied,
            "tqr7400: cannot open the port device (/nowhere/port: Permission denied); run as "
            "root or with CAP_SYS_RAWIO, or use tqr7400-sim for the simulated card");
  // A mode that allows the open but a missing capability: the same hint.
  const std::string not_permitted = PortDeviceTrouble(line, EPERM);
  EXPECT_EQ(not_permitted,
            "tqr7400: cannot open the port device (/nowhere/port: Operation not permitted); run "
            "as root or with CAP_SYS_RAWIO, or use tqr7400-sim for the simulated card");
  const std::string other = PortDeviceTrouble(line, EIO);
  EXPECT_EQ(other.find("root"), std::string::npos) << other;
  EXPECT_NE(other.find("Input/output error"), std::string::npos) << other;
}

}  // namespace
}  // namespace tqr
