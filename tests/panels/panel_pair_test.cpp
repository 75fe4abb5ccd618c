// Two panels beside the station: side by side where there is room, else the one wanted
// now, and Shift-F7 switching which one that is.
#include "panels/panel_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace tqr {
namespace {

// A panel that fills itself with its letter, and counts what it is asked.
class LetterPanel final : public SidePanel {
 public:
  LetterPanel(char letter, int width) : letter_(letter), width_(width) {}
  int Width() const override { return width_; }
  bool Changed() override {
    ++asked;
    return changed;
  }
  void Draw(std::span<Cell> cells) override {
    ++draws;
    for (Cell& cell : cells) cell.ch = static_cast<uint8_t>(letter_ + draws - 1);
    changed = false;
  }
  double NextRefresh() override { return refresh; }
  bool TakeKey(std::string_view key) override {
    if (key != wants) return false;
    ++took;
    return true;
  }

  bool changed = false;
  double refresh = -1;
  std::string wants;
  int asked = 0;
  int draws = 0;
  int took = 0;

 private:
  char letter_;
  int width_;
};

struct Pair {
  // Shows the pair as a front end does with `room` columns free; the first row of what
  // it shows, or "" when it does not fit.
  std::string Show(int room) {
    const int width = pair.WidthIn(room);
    if (width > room) return "";
    if (shown_width != width) {
      shown_width = width;
      cells.assign(static_cast<size_t>(Screen::kRows * width), Cell{});
      pair.Draw(cells);  // a repaint: drawn without asking
    } else if (pair.Changed()) {
      pair.Draw(cells);
    }
    std::string row;
    for (int col = 0; col < width; ++col) row += static_cast<char>(cells[col].ch);
    return row;
  }

  LetterPanel card{'a', 3};
  LetterPanel run{'A', 3};
  bool run_on = false;
  PanelPair pair{card, run, [this] { return run_on; }};
  std::vector<Cell> cells;
  int shown_width = -1;
};

// Each draw of a panel shows its next letter, so a test sees which panel was drawn again.
TEST(PanelPair, TheWantedOneAloneElseBothSideBySide) {
  Pair p;
  EXPECT_EQ(p.pair.Width(), 3);
  EXPECT_EQ(p.Show(2), "") << "no room for either";
  EXPECT_EQ(p.Show(3), "aaa");
  p.run_on = true;
  EXPECT_EQ(p.Show(5), "AAA") << "the run panel while a run is on";
  p.run_on = false;
  EXPECT_EQ(p.Show(5), "bbb") << "drawn afresh when it shows again";
  EXPECT_EQ(p.Show(6), "cccBBB") << "room for both: the card's first, both drawn afresh";
  p.run_on = true;
  EXPECT_EQ(p.Show(6), "cccBBB") << "nothing to draw";
}

TEST(PanelPair, TheSwitchKeyTurnsTheChoiceUntilItChangesByItself) {
  Pair p;
  EXPECT_EQ(p.Show(4), "aaa");
  EXPECT_TRUE(p.pair.TakeKey(key::ShiftF(7)));
  EXPECT_EQ(p.Show(4), "AAA");
  EXPECT_TRUE(p.pair.TakeKey(key::ShiftF(7)));
  EXPECT_EQ(p.Show(4), "bbb");
  EXPECT_TRUE(p.pair.TakeKey(key::ShiftF(7)));
  EXPECT_EQ(p.Show(4), "BBB");
  p.run_on = true;  // a run starts: the run panel, as wanted
  EXPECT_EQ(p.Show(4), "BBB");
  p.run_on = false;  // it ends: the card's again
  EXPECT_EQ(p.Show(4), "ccc");
  p.run_on = true;
  EXPECT_TRUE(p.pair.TakeKey(key::ShiftF(7)));
  EXPECT_EQ(p.Show(4), "ccc") << "the card's during a run";
  // Side by side the key changes nothing, now or later.
  EXPECT_EQ(p.Show(6), "dddCCC");
  EXPECT_TRUE(p.pair.TakeKey(key::ShiftF(7)));
  EXPECT_EQ(p.Show(4), "eee");
}

TEST(PanelPair, OnlyWhatShowsIsAskedAndDrawn) {
  Pair p;
  EXPECT_EQ(p.Show(4), "aaa");
  p.card.changed = true;
  p.run.changed = true;
  EXPECT_EQ(p.Show(4), "bbb");
  EXPECT_EQ(p.run.asked, 0) << "the hidden panel costs nothing";
  EXPECT_EQ(p.run.draws, 0);
  p.card.refresh = 0.5;
  p.run.refresh = 0.05;
  EXPECT_EQ(p.pair.NextRefresh(), 0.5) << "the hidden one's deadline does not count";
  EXPECT_EQ(p.Show(6), "cccAAA") << "a repaint draws both";
  p.card.refresh = -1;
  EXPECT_EQ(p.pair.NextRefresh(), 0.05);
  p.run.refresh = -1;
  EXPECT_EQ(p.pair.NextRefresh(), -1);
  // Each is drawn again only when it changed.
  p.run.changed = true;
  EXPECT_EQ(p.Show(6), "cccBBB");
  EXPECT_EQ(p.card.draws, 3);
}

TEST(PanelPair, KeysReachEitherPanel) {
  Pair p;
  p.card.wants = key::ShiftF(1);
  p.run.wants = "x";
  EXPECT_EQ(p.Show(4), "aaa");
  EXPECT_TRUE(p.pair.TakeKey(key::ShiftF(1)));
  EXPECT_TRUE(p.pair.TakeKey("x")) << "the hidden one too";
  EXPECT_FALSE(p.pair.TakeKey(key::ShiftF(8)));
  EXPECT_EQ(p.card.took, 1);
  EXPECT_EQ(p.run.took, 1);
}

}  // namespace
}  // namespace tqr
