// The listing of program files both file flows start with.
#include "files/directory_listing.h"

#include <gtest/gtest.h>

#include <regex>

#include "files_station.h"

namespace tqr {
namespace {

using testing::Padded;

// ListingCell pads the name with blanks to eight characters, then adds ".TQ7" and either "<DIR> "
// for a directory or six blanks; a longer name is kept whole, so "LONGERNAME" makes a cell of 20
// columns instead of 18.
TEST(ListingCell, NamePaddedToEightThenExtensionThenMark) {
  struct Case {
    ProgramFileEntry entry;
    std::string cell;
  };
  const Case cases[] = {
      {{"A", false}, "A       .TQ7      "},
      {{"ABCDEFGH", false}, "ABCDEFGH.TQ7      "},
      {{"SUB", true}, "SUB     .TQ7<DIR> "},
      {{"LONGERNAME", false}, "LONGERNAME.TQ7      "},
  };
  for (const Case& c : cases) EXPECT_EQ(ListingCell(c.entry), c.cell) << c.entry.name;
}

// The names are created out of order, so the expected A, B, G/ shows the entries come back sorted,
// without the extension, and with a directory named like a program file marked as one.
TEST(ListProgramFiles, TakesOnlyNamesEndingInUpperCaseTq7) {
  testing::TempDir dir;
  for (const char* name : {"B.TQ7", "A.TQ7", "c.tq7", "D.Tq7", "E.TQ7.BAK", ".TQ7", "F.TXT"})
    std::ofstream(dir.path() / name) << "x";
  std::filesystem::create_directory(dir.path() / "G.TQ7");
  std::vector<ProgramFileEntry> entries;
  ASSERT_TRUE(ListProgramFiles(dir.path(), &entries));
  std::vector<std::string> listed;
  for (const auto& e : entries) listed.push_back(e.name + (e.directory ? "/" : ""));
  EXPECT_EQ(listed, (std::vector<std::string>{"A", "B", "G/"}));
  // A directory that does not exist makes ListProgramFiles return false.
  EXPECT_FALSE(ListProgramFiles(dir.path() / "missing", &entries));
}

TEST(WriteDirectoryListing, FillsEachLineWithTheCellsThatFit) {
  testing::TempDir dir;
  // Three cells of 18 and one of 26 end exactly at column 80.
  for (const char* name : {"A.TQ7", "B.TQ7", "C.TQ7", "DDDDDDDDDDDDDDDD.TQ7", "E.TQ7"})
    std::ofstream(dir.path() / name) << "x";
  Screen screen;
  // The listing starts at the cursor, so its path line lands on row 3.
  screen.Locate(3, 1);
  EXPECT_TRUE(WriteDirectoryListing(screen, dir.path()));
  EXPECT_EQ(screen.RowText(3), Padded(dir.path().string()));
  // The four cells take 18 + 18 + 18 + 26 = 80 columns, which fills row 4 exactly, so E goes to
  // row 5.
  EXPECT_EQ(screen.RowText(4),
            "A       .TQ7      B       .TQ7      C       .TQ7      DDDDDDDDDDDDDDDD.TQ7      ");
  EXPECT_EQ(screen.RowText(5), Padded("E       .TQ7"));
  // After the cells comes a line with the free bytes, and the cursor ends at column 1 of the row
  // after it, row 7.
  EXPECT_TRUE(std::regex_match(screen.RowText(6), std::regex(" [0-9]+ Bytes free *")))
      << screen.RowText(6);
  EXPECT_EQ(screen.Row(), 7);
  EXPECT_EQ(screen.Col(), 1);
}

// With no matching file, or no directory at all, only the path line and one blank line are
// written, no free-bytes line, and the cursor is left at the start of row 2.
TEST(WriteDirectoryListing, StopsAfterThePathLineWhenNothingMatches) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "A.TXT") << "x";
  for (const auto& path : {dir.path(), dir.path() / "missing"}) {
    SCOPED_TRACE(path.string());
    Screen screen;
    EXPECT_FALSE(WriteDirectoryListing(screen, path));
    EXPECT_EQ(screen.RowText(1), Padded(path.string()));
    EXPECT_EQ(screen.RowText(2), Padded(""));
    EXPECT_EQ(screen.Row(), 2);
    EXPECT_EQ(screen.Col(), 1);
  }
}

}  // namespace
}  // namespace tqr
