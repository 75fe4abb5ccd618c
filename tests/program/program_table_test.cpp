// The program table's two helpers.
#include "program/program_table.h"

#include <gtest/gtest.h>

namespace tqr {
namespace {

// TextValue skips spaces inside the number (" 4 00" is 400, "- 2" is -2). It stops at the first
// character that cannot continue the number ("12ab" is 12, "1.5.2" is 1.5, "3,4" is 3) and ignores
// a dangling exponent ("2e" is 2). When no number starts the field, it gives 0.
TEST(TextValue, ReadsTheNumberAtTheStartOfAField) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"", 0},         {"ABC", 0},     {"10", 10},       {"007", 7},     {"12ab", 12},
      {"-5", -5},      {" 4 00", 400}, {"1.5", 1.5f},    {".25", 0.25f}, {"+3", 3},
      {"1E3", 1000},   {"2e", 2},      {"- 2", -2},      {"X010X1", 0},  {"8388608", 8388608},
      {"1.5.2", 1.5f}, {"-", 0},       {"65535", 65535}, {" 0", 0},      {"3,4", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(TextValue(c.text), c.value) << '"' << c.text << '"';
}

// LineCount stops at the first empty row after row 1, so rows beyond a gap do not count.
TEST(LineCount, CountsConsecutiveFilledRowsFromRow1) {
  struct Case {
    const char* what;
    std::vector<int> filled;  // rows whose Mnemonic is set
    int count;
  };
  std::vector<int> all(1000);
  for (int i = 0; i < 1000; ++i) all[i] = i + 1;
  const Case cases[] = {
      {"fresh table", {}, 0},
      {"one line", {1}, 1},
      {"row 0 is never part of the program", {0}, 0},
      {"a gap ends the program", {1, 2, 3, 5, 6}, 3},
      {"row 1 empty hides the rest", {2, 3, 4}, 0},
      {"full table", all, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramTable table;
    // Setting the Mnemonic alone is enough for a row to count as filled.
    for (int row : c.filled) table[row].Mnemonic = "GO";
    EXPECT_EQ(LineCount(table), c.count);
  }
}

TEST(ProgramTableTest, FreshTableIsEmptyEverywhere) {
  ProgramTable table;
  // Rows 0 through kMaxProgramLines are all valid indexes, and each has fields 1 to 5.
  for (int row = 0; row <= kMaxProgramLines; ++row)
    for (int column = 1; column <= 5; ++column) ASSERT_TRUE(table[row].Field(column).empty());
}

TEST(ProgramTableTest, FieldsByColumn) {
  ProgramLine line;
  // Field returns a writable reference, and columns 1 to 5 follow the order of ProgramLine's
  // members, with Mnemonic first.
  for (int column = 1; column <= 5; ++column) line.Field(column) = std::to_string(column);
  EXPECT_EQ(line, (ProgramLine{"1", "2", "3", "4", "5"}));
}

}  // namespace
}  // namespace tqr
