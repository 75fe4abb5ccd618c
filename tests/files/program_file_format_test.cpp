// The text form of program files: what is written, and how text is read back.
#include "files/program_file_format.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tqr {
namespace {

using Row = std::vector<std::string>;  // the five fields of one row

// Builds a table whose rows 1, 2, ... take the given rows, each Row's five strings going to
// Field(1) to Field(5); row 0 and rows behind them stay empty.
std::unique_ptr<ProgramTable> TableOf(const std::vector<Row>& rows) {
  auto table = std::make_unique<ProgramTable>();
  for (size_t r = 0; r < rows.size(); ++r)
    for (int column = 1; column <= 5; ++column)
      (*table)[static_cast<int>(r) + 1].Field(column) = rows[r][column - 1];
  return table;
}

// Each program line becomes five quoted fields joined by commas and ended by CR LF, with commas
// and blanks inside fields written as they are; an empty program still writes one row of five
// empty fields.
TEST(ProgramFileText, WritesQuotedFieldsAndCrLfForEachProgramLine) {
  struct Case {
    const char* what;
    std::vector<Row> rows;
    std::string expected;
  };
  const Case cases[] = {
      {"one line, offset 0",
       {{"ACCL", "10", "", "", " 0"}},
       "\"ACCL\",\"10\",\"\",\"\",\" 0\"\r\n"},
      {"empty program", {}, "\"\",\"\",\"\",\"\",\"\"\r\n"},
      {"three lines, never downloaded",
       {{"MAX", "5000", "", "fast", ""}, {"LOOP", "1", "3", "", ""}, {"QUIT", "", "", "", ""}},
       "\"MAX\",\"5000\",\"\",\"fast\",\"\"\r\n\"LOOP\",\"1\",\"3\",\"\",\"\"\r\n"
       "\"QUIT\",\"\",\"\",\"\",\"\"\r\n"},
      {"rows behind the first empty mnemonic are not part of the program",
       {{"GO", "", "", "", ""}, {"", "", "", "", ""}, {"QUIT", "", "", "", ""}},
       "\"GO\",\"\",\"\",\"\",\"\"\r\n"},
      {"commas and blanks kept as they are",
       {{"AXIS", " AB", "", "a, b", " 12"}},
       "\"AXIS\",\" AB\",\"\",\"a, b\",\" 12\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProgramFileText(*TableOf(c.rows)), c.expected);
  }
}

// All kMaxProgramLines rows of a full table are written, which the count of CR LF pairs shows as
// 1000.
TEST(ProgramFileText, AFullTableWritesAllThousandRows) {
  ProgramTable table;
  for (int r = 1; r <= kMaxProgramLines; ++r) table[r].Mnemonic = "GO";
  const std::string text = ProgramFileText(table);
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 1000u);
}

// Fields are read as one stream and every five fill a row, so a line end only ends a field: in the
// four-field case, "GO" becomes field 5 of row 1, the next four fields fill row 2 up to "QUIT" as
// its field 5, and the last four leave row 3 unfinished, giving RanOut with two rows read.
TEST(ReadProgramFile, ReadsFieldsAsAStreamFiveToARow) {
  struct Case {
    const char* what;
    std::string text;
    ProgramFileRead result;
    std::vector<Row> rows;  // rows read whole
  };
  const Case cases[] = {
      {"CR LF lines",
       "\"ACCL\",\"10\",\"\",\"\",\" 0\"\r\n\"GO\",\"\",\"\",\"go now\",\" 2\"\r\n",
       ProgramFileRead::Complete,
       {{"ACCL", "10", "", "", " 0"}, {"GO", "", "", "go now", " 2"}}},
      {"bare LF lines",
       "\"ACCL\",\"10\",\"\",\"\",\" 0\"\n\"GO\",\"\",\"\",\"\",\" 2\"\n",
       ProgramFileRead::Complete,
       {{"ACCL", "10", "", "", " 0"}, {"GO", "", "", "", " 2"}}},
      {"last line without a line end",
       "\"ACCL\",\"10\",\"\",\"\",\"\"\r\n\"QUIT\",\"\",\"\",\"\",\"\"",
       ProgramFileRead::Complete,
       {{"ACCL", "10", "", "", ""}, {"QUIT", "", "", "", ""}}},
      {"empty and blank lines at the end are the end of the file",
       "\"GO\",\"\",\"\",\"\",\"\"\r\n\r\n\n  \r\n",
       ProgramFileRead::Complete,
       {{"GO", "", "", "", ""}}},
      {"commas and line ends inside quotes belong to the text",
       "\"AXIS\",\"A,B\",\"\",\"two\r\nlines, one row\",\"\"\r\n\"GO\",\"\",\"\",\"\",\"\"\r\n",
       ProgramFileRead::Complete,
       {{"AXIS", "A,B", "", "two\r\nlines, one row", ""}, {"GO", "", "", "", ""}}},
      {"a four-field line takes its fifth field from the next line",
       "\"ACCL\",\"10\",\"\",\"\"\r\n\"GO\",\"\",\"\",\"\",\"\"\r\n\"QUIT\",\"\",\"\",\"\","
       "\"\"\r\n",
       ProgramFileRead::RanOut,
       {{"ACCL", "10", "", "", "GO"}, {"", "", "", "", "QUIT"}}},
      {"a six-field line passes its last field to the next row",
       "\"GO\",\"\",\"\",\"\",\"\",\"QUIT\",\"\",\"\",\"\",\"\"\r\n",
       ProgramFileRead::Complete,
       {{"GO", "", "", "", ""}, {"QUIT", "", "", "", ""}}},
      {"unquoted fields run to the comma or line end, leading blanks skipped",
       "ACCL,  10,,x y ,0\nGO,,,,\n",
       ProgramFileRead::Complete,
       {{"ACCL", "10", "", "x y ", "0"}, {"GO", "", "", "", ""}}},
      {"text behind a closing quote up to the comma is dropped",
       "\"ACCL\"junk,\"10\" ,\"\",\"c\"\"d\",\"\"\r\n",
       ProgramFileRead::Complete,
       {{"ACCL", "10", "", "c", ""}}},
      {"a lone CR is a line end as well",
       "\"GO\",\"\",\"\",\"\",\"\"\r\"QUIT\",\"\",\"\",\"\",\"\"\r",
       ProgramFileRead::Complete,
       {{"GO", "", "", "", ""}, {"QUIT", "", "", "", ""}}},
      {"the end of the data closes an open quote",
       "\"GO\",\"\",\"\",\"\",\" 7",
       ProgramFileRead::Complete,
       {{"GO", "", "", "", " 7"}}},
      {"data running out inside a row",
       "\"ACCL\",\"10\",\"\",\"\",\"\"\r\n\"GO\",\"\"\r\n",
       ProgramFileRead::RanOut,
       {{"ACCL", "10", "", "", ""}}},
      {"a comma before the end of the data opens a field that never begins",
       "\"GO\",\"\",\"\",\"\",",
       ProgramFileRead::RanOut,
       {}},
      {"an empty file was never written: no program file", "", ProgramFileRead::Empty, {}},
      {"nor is one of only blank and empty lines", "  \r\n\r\n\t\n\r", ProgramFileRead::Empty, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramTable table;
    // Starting at -1 shows ReadProgramFile sets the count in every case, Empty included.
    int rows = -1;
    EXPECT_EQ(ReadProgramFile(c.text, table, &rows), c.result);
    // The count covers only rows read whole; a row the data ran out in is not counted.
    ASSERT_EQ(rows, static_cast<int>(c.rows.size()));
    for (int r = 1; r <= rows; ++r)
      for (int column = 1; column <= 5; ++column)
        EXPECT_EQ(table[r].Field(column), c.rows[r - 1][column - 1])
            << "row " << r << ", field " << column;
  }
}

// A table written by ProgramFileText reads back field for field.
TEST(ReadProgramFile, ReadsBackWhatWasWritten) {
  const auto written = TableOf({{"AXIS", "AB", "", "both axes, at once", " 0"},
                                {"INPT", "10X01X", "7", "", " 0"},
                                {"WAIT", "0.5", "", "", " 3"},
                                {"QUIT", "", "", "", " 6"}});
  ProgramTable read;
  ASSERT_EQ(ReadProgramFile(ProgramFileText(*written), read), ProgramFileRead::Complete);
  // Row 5 lies past the written program and must be empty in both tables.
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(read[r], (*written)[r]) << "row " << r;
}

// Exactly kMaxProgramLines rows fill the table and read as Complete; one row more is TooManyRows,
// with the count held at 1000 and row 0 left empty.
TEST(ReadProgramFile, StopsAtTheTableAndRefusesAFileOfMoreRows) {
  std::string text;
  for (int r = 1; r <= kMaxProgramLines; ++r) text += "\"GO\",\"\",\"\",\"\",\"\"\r\n";
  {
    auto table = std::make_unique<ProgramTable>();
    int rows = 0;
    EXPECT_EQ(ReadProgramFile(text, *table, &rows), ProgramFileRead::Complete);
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(LineCount(*table), 1000);
  }
  text += "\"QUIT\",\"\",\"\",\"\",\"\"\r\n";
  auto table = std::make_unique<ProgramTable>();
  int rows = 0;
  EXPECT_EQ(ReadProgramFile(text, *table, &rows), ProgramFileRead::TooManyRows);
  EXPECT_EQ(rows, 1000);
  EXPECT_EQ((*table)[0], ProgramLine{}) << "row 0 is never written";
}

// Long runs of empty or blank lines, read in one pass: with a row behind the run every
// line end is an empty field and the table fills; with nothing behind it the file is
// refused as empty.
TEST(ReadProgramFile, LongRunsOfEmptyLines) {
  // The run overshoots kRun by at most 7 bytes (the longest unit is 8) and the row adds 18, so run
  // and row together stay below kMaxProgramFileBytes.
  const size_t kRun = kMaxProgramFileBytes - 64;
  const std::string row = "\"GO\",\"\",\"\",\"\",\"\"\r\n";
  auto repeated = [&](const std::string& unit) {
    std::string text;
    text.reserve(kRun);
    while (text.size() < kRun) text += unit;
    return text;
  };
  const struct {
    const char* what;
    std::string run;
  } runs[] = {
      {"LF", repeated("\n")},
      {"CR LF", repeated("\r\n")},
      {"blank lines", repeated("    \t \r\n")},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    {
      auto table = std::make_unique<ProgramTable>();
      int rows = -1;
      // With the run first, each line end in it ends an empty field, so every five empty or blank
      // lines make an empty row and the table is full long before the GO row arrives.
      EXPECT_EQ(ReadProgramFile(r.run + row, *table, &rows), ProgramFileRead::TooManyRows);
      EXPECT_EQ(rows, kMaxProgramLines);
      EXPECT_EQ((*table)[1], ProgramLine{}) << "every field of the run is empty";
    }
    auto table = std::make_unique<ProgramTable>();
    int rows = -1;
    // With the row first, the run behind it counts as the end of the file, so one row is read and
    // the result is Complete.
    EXPECT_EQ(ReadProgramFile(row + r.run, *table, &rows), ProgramFileRead::Complete);
    EXPECT_EQ(rows, 1);
    // The same table is read again: the run alone is Empty and resets the count to 0.
    EXPECT_EQ(ReadProgramFile(r.run, *table, &rows), ProgramFileRead::Empty);
    EXPECT_EQ(rows, 0);
  }
}

}  // namespace
}  // namespace tqr
