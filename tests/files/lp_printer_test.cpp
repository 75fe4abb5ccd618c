// The real spooler client: judged by its exit status, bounded in time, and printing
// through a private CUPS scheduler.
#include "files/lp_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "files/listing.h"
#include "files_station.h"
#include "support/cups_scheduler.h"

namespace tqr {
namespace {

// A stand-in spooler client: a shell script in a temporary directory; "{out}" in its
// body names a file beside it.
class FakeSpooler {
 public:
  explicit FakeSpooler(std::string body) {
    const std::string out = (dir_.path() / "out").string();
    for (size_t at; (at = body.find("{out}")) != std::string::npos;) body.replace(at, 5, out);
    path_ = dir_.path() / "fake-lp";
    std::ofstream(path_) << "#!/bin/sh\n" << body << "\n";
    chmod(path_.c_str(), 0755);
  }
  std::string Program() const { return path_.string(); }
  std::string Output() const { return testing::FileText(dir_.path() / "out"); }

 private:
  testing::TempDir dir_;
  std::filesystem::path path_;
};

TEST(LpPrinter, JudgesTheSpoolerByItsExitStatus) {
  const std::string listing = " 1    GO                                  \r\n\f\r\n";
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  struct Case {
    const char* what;
    std::string script;
    const std::string* text;
    bool ok;
  };
  const Case cases[] = {
      {"takes the text and exits 0", "cat > '{out}'", &listing, true},
      {"exits 1", "cat > '{out}'; exit 1", &listing, false},
      {"quits without reading a large text", "exit 0", &big, false},
      {"is killed by a signal", "cat > '{out}'; kill -9 $$", &listing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSpooler spooler(c.script);
    LpPrinter printer(spooler.Program());
    std::string error;
    EXPECT_EQ(printer.Print(*c.text, &error), c.ok);
    EXPECT_EQ(error.empty(), c.ok) << error;
    if (c.script.find("cat") != std::string::npos) {
      EXPECT_EQ(spooler.Output(), *c.text);
    }
  }
  LpPrinter missing("/nonexistent/lp");
  std::string error;
  EXPECT_FALSE(missing.Print(listing, &error));
  EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
}

// A spooler that fails says why on its error output: the first line that says
// anything is the error, as the screen can show it.
// The settings' print queue is the spooler's destination; without one, lp chooses.
TEST(LpPrinter, TheQueueGoesToTheSpoolerAsItsDestination) {
  const struct {
    std::string queue;
    std::string arguments;
  } cases[] = {{"", "\n"}, {"lab_2", "-d lab_2\n"}};
  for (const auto& c : cases) {
    FakeSpooler spooler("echo \"$@\" > '{out}'; cat > /dev/null");
    LpPrinter printer(spooler.Program());
    printer.SetQueue(c.queue);
    std::string error;
    EXPECT_TRUE(printer.Print("listing", &error)) << error;
    EXPECT_EQ(spooler.Output(), c.arguments) << c.queue;
  }
}

TEST(LpPrinter, AFailureGivesTheSpoolersFirstLineOfComplaint) {
  const std::string listing = " 1    GO                                  \r\n\f\r\n";
  struct Case {
    const char* what;
    std::string script;
    std::string error;  // "": the station's own words
  };
  const Case cases[] = {
      {"one line", "cat >/dev/null; echo 'lp: Error - No default destination.' >&2; exit 1",
       "lp: Error - No default destination."},
      {"the first of several, blank lines and blanks skipped",
       "cat >/dev/null; printf '\\n  \\t\\n  lp: first\\t word  \\nlp: second\\n' >&2; exit 1",
       "lp: first  word"},
      {"letters outside ASCII",
       "cat >/dev/null; printf 'lp: Drucker f\\303\\274r A\\n' >&2; exit 2", "lp: Drucker f?r A"},
      {"a line without its end", "cat >/dev/null; printf 'no end' >&2; exit 1", "no end"},
      {"silence", "cat >/dev/null; exit 1", ""},
      {"what it says on its output is not a complaint", "cat >/dev/null; echo 'request id'; exit 1",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSpooler spooler(c.script);
    LpPrinter printer(spooler.Program());
    std::string error;
    EXPECT_FALSE(printer.Print(listing, &error));
    if (c.error.empty())
      EXPECT_EQ(error, "the printer is not ready (" + spooler.Program() + " failed)");
    else
      EXPECT_EQ(error, c.error);
  }
  // A spooler that complains but takes the job has printed it.
  FakeSpooler chatty("cat > '{out}'; echo 'lp: warning' >&2; exit 0");
  LpPrinter printer(chatty.Program());
  std::string error;
  EXPECT_TRUE(printer.Print(listing, &error)) << error;
  EXPECT_EQ(chatty.Output(), listing);
}

// Whether a process has ended (gone, or a zombie waiting for its parent).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t paren = line.rfind(')');
  return paren == std::string::npos || line.substr(paren + 2, 1) == "Z";
}

// Fake time that stands still until the stand-in spooler is under way (it has noted
// the process it started; at most about 10 s of real waiting), then moves half a
// second at each read or nap.
class StartedClock final : public Clock {
 public:
  explicit StartedClock(const FakeSpooler& spooler) : spooler_(spooler) {}
  double Now() override { return fake_.Now(); }
  void Nap() override {
    if (spooler_.Output().empty() && ++waits_ < 10000)
      usleep(1000);
    else
      fake_.Nap();
  }
  double Peek() const { return fake_.Peek(); }

 private:
  const FakeSpooler& spooler_;
  FakeClock fake_{0.5};
  int waits_ = 0;
};

TEST(LpPrinter, ASpoolerThatNeverFinishesIsEndedAtTheBound) {
  const std::string listing = " 1    GO                                  \r\n\f\r\n";
  const std::string big(1 << 20, 'x');
  struct Case {
    const char* what;
    const char* script;  // notes in {out} the pid of a process it starts
    const std::string* text;
  };
  const Case cases[] = {
      {"takes the text and never ends",
       "cat >/dev/null; sleep 600 & echo $! > '{out}.new'; mv '{out}.new' '{out}'; wait", &listing},
      {"never reads its input", "sleep 600 & echo $! > '{out}.new'; mv '{out}.new' '{out}'; wait",
       &big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSpooler spooler(c.script);
    StartedClock clock(spooler);
    LpPrinter printer(spooler.Program(), clock, 30);
    const double start = clock.Peek();
    std::string error;
    EXPECT_FALSE(printer.Print(*c.text, &error));
    EXPECT_NE(error.find("did not answer"), std::string::npos) << error;
    EXPECT_GE(clock.Peek() - start, 30) << "it gave up before the bound";
    EXPECT_LT(clock.Peek() - start, 32) << "it waited on past the bound";
    const pid_t child = std::atoi(spooler.Output().c_str());
    ASSERT_GT(child, 0);
    for (int i = 0; i < 1000 && !Ended(child); ++i) usleep(1000);
    EXPECT_TRUE(Ended(child)) << "what the spooler started must end with it";
    if (!Ended(child)) kill(child, SIGKILL);
  }
}

// A private scheduler with its default queue; the tests skip, saying why, where it
// cannot run. lp in this process finds it through CUPS_SERVER.
class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!cups.Start(&why)) GTEST_SKIP() << why;
    const char* old = std::getenv("CUPS_SERVER");
    if (old) saved_server_ = old;
    setenv("CUPS_SERVER", cups.Socket().c_str(), 1);
  }
  void TearDown() override {
    if (saved_server_)
      setenv("CUPS_SERVER", saved_server_->c_str(), 1);
    else
      unsetenv("CUPS_SERVER");
  }

  // A listing with line numbers of both widths, a field on a zone edge and an empty line.
  static ProgramTable Program() {
    ProgramTable table;
    for (int n = 1; n <= 11; ++n) table[n] = {"GO", "", "", "", ""};
    table[1] = {"ACCL", "10", "", "slow start", ""};
    table[10] = {"INPT", "12345678901234", "12", "when ready", ""};
    return table;
  }

  testing::CupsScheduler cups;

 private:
  std::optional<std::string> saved_server_;
};

TEST_F(CupsPrinting, TheQueueReceivesTheListingByteForByte) {
  const std::string text = ListingText(Program());
  LpPrinter printer;
  std::string error;
  ASSERT_TRUE(printer.Print(text, &error)) << error << cups.Log();
  const std::optional<std::string> job = cups.WaitForJob();
  ASSERT_TRUE(job) << "no job arrived: " << cups.Log();
  EXPECT_EQ(*job, text);
}

// Refused by the spooler: the station reports its printer failure, keeps the program and
// goes back to main mode once a key is pressed; nothing is printed.
TEST_F(CupsPrinting, ARefusedListingIsAPrinterFailureAndTheProgramStays) {
  // A fresh scheduler on the same socket for each case.
  for (const testing::SpoolerFailure& failure : testing::SpoolerFailures()) {
    SCOPED_TRACE(failure.what);
    ASSERT_TRUE(failure.make(cups)) << cups.Log();

    ScriptedConsole console;
    FakeClock clock;
    testing::EmptySlot slot;
    LpPrinter printer;
    testing::TempDir dir;
    Station st(console, clock, slot, printer, dir.path());
    st.ProgramTable = Program();
    console.Key(" ");
    Next next = Next::Stay;
    EXPECT_FALSE(testing::RunUntilIdle([&] { next = PrintListing(st); }));
    EXPECT_EQ(next, Next::MainMode);
    EXPECT_EQ(console.Bells(), 1);
    EXPECT_TRUE(st.ProgramTable.rows == Program().rows);
    EXPECT_FALSE(cups.WaitForJob(0)) << "nothing may be printed";
    cups.Stop();
    std::string why;
    ASSERT_TRUE(cups.Start(&why)) << why;
  }
}

// A stopped (disabled) queue still takes the job and holds it: the spooler has it, so the
// station reports no failure, and it is printed once the queue is started again.
TEST_F(CupsPrinting, AStoppedQueueHoldsTheListingUntilItIsStarted) {
  ASSERT_EQ(cups.Run({"cupsdisable", cups.kQueue}), 0);
  const std::string text = ListingText(Program());
  LpPrinter printer;
  std::string error;
  ASSERT_TRUE(printer.Print(text, &error)) << error;
  std::string queued;
  EXPECT_EQ(cups.Run({"lpstat", "-o", cups.kQueue}, &queued), 0);
  EXPECT_NE(queued.find(std::string(cups.kQueue) + "-1"), std::string::npos) << queued;
  EXPECT_FALSE(cups.WaitForJob(0)) << "a stopped queue prints nothing";
  ASSERT_EQ(cups.Run({"cupsenable", cups.kQueue}), 0);
  const std::optional<std::string> job = cups.WaitForJob();
  ASSERT_TRUE(job) << cups.Log();
  EXPECT_EQ(*job, text);
}

}  // namespace
}  // namespace tqr
