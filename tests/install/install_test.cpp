// Installing and packaging this build: `cmake --install` into a temporary DESTDIR puts
// both programs and the manual page in place, the page renders without a warning, and
// the Debian package that CPack makes holds the same files with its dependencies
// worked out from the programs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/test_station.h"

namespace tqr {
namespace {

namespace fs = std::filesystem;
using e2e::Capture;

const std::string kBuild = TQR_BUILD_DIR;
const std::string kVersion = TQR_PROJECT_VERSION;

// Runs a command line through the shell, so that variables and redirections can be
// given; its status, with standard output (and standard error, when `err` is null).
int Shell(const std::string& command, std::string* out, std::string* err = nullptr) {
  testing::TempDir scratch;
  const fs::path err_file = scratch.path() / "err";
  int status = -1;
  *out = Capture({"sh", "-c", command + (err ? " 2>'" + err_file.string() + "'" : "")}, &status);
  if (err) *err = testing::FileText(err_file);
  return status;
}

// The manual page as man shows it, with everything groff warns about.
void ExpectRendersWithoutWarnings(const fs::path& page, const std::string& name) {
  std::string text, warnings;
  // Neither hyphenated nor justified, so that the words can be looked for.
  ASSERT_EQ(Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --nh --nj --warnings -E UTF-8 -l '" +
                      page.string() + "'",
                  &text, &warnings),
            0)
      << warnings;
  EXPECT_EQ(warnings, "") << "groff warns about " << page;
  // The parts a user looks for.
  for (const char* part :
       {"NAME", "SYNOPSIS", "OPTIONS", "KEYS", "FILES", "EXIT STATUS", "--check FILE",
        "--list FILE", "--preview FILE", "--port-device PATH", "--help", "--version", "RECOVER.TQ7",
        "Shift-F1", "Option menu", "Terminal mode", "Insert and add mode",
        "Preview the program (not shown in the menu)"})
    EXPECT_NE(text.find(part), std::string::npos) << name << " lacks " << part;
  EXPECT_NE(text.find(name), std::string::npos);
}

TEST(Install, IntoADestdirPutsTheProgramsAndTheManualPageInPlace) {
  testing::TempDir destdir;
  std::string out;
  ASSERT_EQ(Shell("DESTDIR='" + destdir.path().string() + "' cmake --install '" + kBuild +
                      "' --prefix /usr",
                  &out),
            0)
      << out;
  const fs::path root = destdir.path() / "usr";
  for (const char* program : {"tqr7400", "tqr7400-sim"}) {
    SCOPED_TRACE(program);
    const fs::path installed = root / "bin" / program;
    struct stat info {};
    ASSERT_EQ(stat(installed.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXOTH) << "everyone may run it";
    std::string version;
    EXPECT_EQ(Shell("ASAN_OPTIONS=detect_leaks=0 '" + installed.string() + "' --version", &version),
              0);
    EXPECT_EQ(version, std::string(program) + " " + kVersion + "\n");
  }
  const fs::path man = root / "share/man/man1";
  EXPECT_TRUE(fs::is_regular_file(man / "tqr7400.1.gz"));
  EXPECT_TRUE(fs::is_symlink(man / "tqr7400-sim.1.gz")) << "one page serves both names";
  ExpectRendersWithoutWarnings(man / "tqr7400.1.gz", "tqr7400");
  ExpectRendersWithoutWarnings(man / "tqr7400-sim.1.gz", "tqr7400-sim");
  // Nothing but these.
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(destdir.path()))
    if (!entry.is_directory())
      files.insert(entry.path().lexically_relative(destdir.path()).string());
  EXPECT_EQ(files, (std::set<std::string>{
                       "usr/bin/tqr7400", "usr/bin/tqr7400-sim", "usr/share/man/man1/tqr7400.1.gz",
                       "usr/share/man/man1/tqr7400-sim.1.gz", "usr/share/doc/tqr7400/copyright",
                       "usr/share/doc/tqr7400/changelog.gz"}));
  // The page's title line carries the build's version and a date.
  std::string title;
  ASSERT_EQ(Shell("zcat '" + (man / "tqr7400.1.gz").string() + "' | head -n 1", &title), 0);
  EXPECT_TRUE(
      std::regex_match(title, std::regex(".TH TQR7400 1 \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" \"tqr7400 " +
                                         std::regex_replace(kVersion, std::regex("\\."), "\\.") +
                                         "\" \"User Commands\"\n")))
      << title;
  const fs::path doc = root / "share/doc/tqr7400";
  EXPECT_EQ(
      testing::FileText(doc / "copyright")
          .rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
      0u);
  std::string changelog;
  ASSERT_EQ(Shell("zcat '" + (doc / "changelog.gz").string() + "' | head -n 1", &changelog), 0);
  EXPECT_EQ(changelog.rfind("tqr7400 (" + kVersion + ") ", 0), 0u) << changelog;
}

// A field of the package's control file.
std::string Field(const fs::path& package, const std::string& name) {
  std::string out;
  Shell("dpkg-deb -f '" + package.string() + "' " + name, &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(Package, ADebianPackageWithTheProgramsTheManualPageAndItsDependencies) {
  testing::TempDir work;
  std::string out;
  ASSERT_EQ(Shell("cd '" + work.path().string() + "' && cpack -G DEB --config '" + kBuild +
                      "/CPackConfig.cmake' -B '" + work.path().string() + "'",
                  &out),
            0)
      << out;
  std::vector<fs::path> packages;
  for (const auto& entry : fs::directory_iterator(work.path()))
    if (entry.path().extension() == ".deb") packages.push_back(entry.path());
  ASSERT_EQ(packages.size(), 1u) << out;
  const fs::path deb = packages.front();

  EXPECT_EQ(Field(deb, "Package"), "tqr7400");
  EXPECT_EQ(Field(deb, "Version"), kVersion);
  EXPECT_FALSE(Field(deb, "Architecture").empty());
  EXPECT_FALSE(Field(deb, "Maintainer").empty());
  EXPECT_NE(Field(deb, "Description").find("TQR7400"), std::string::npos);
  EXPECT_EQ(Field(deb, "Recommends"), "cups-client");
  // Worked out from the programs: the C library and ncurses at least.
  const std::string depends = Field(deb, "Depends");
  EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
  EXPECT_NE(depends.find("libncursesw6"), std::string::npos) << depends;

  std::string contents;
  ASSERT_EQ(Shell("dpkg-deb -c '" + deb.string() + "'", &contents), 0);
  for (const char* file :
       {"./usr/bin/tqr7400", "./usr/bin/tqr7400-sim", "./usr/share/man/man1/tqr7400.1.gz",
        "./usr/share/man/man1/tqr7400-sim.1.gz -> tqr7400.1.gz",
        "./usr/share/doc/tqr7400/copyright", "./usr/share/doc/tqr7400/changelog.gz"})
    EXPECT_NE(contents.find(file), std::string::npos) << file << " missing:\n" << contents;
  std::istringstream lines(contents);
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(line.find(" root/root "), std::string::npos) << "owned by root: " << line;

  // Debian's own package checker finds no error (warnings it may give are reported).
  std::string report, complaints;
  const int status =
      Shell("lintian --tag-display-limit 0 '" + deb.string() + "'", &report, &complaints);
  report = "\n" + report + complaints;
  EXPECT_EQ(status, 0) << report;
  EXPECT_EQ(report.find("\nE: "), std::string::npos) << report;
}

}  // namespace
}  // namespace tqr
