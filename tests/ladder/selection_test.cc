#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/recording_canvas.h"
#include "ladder/window_model.h"
#include "tests/ladder/test_listings.h"

namespace ladder {
namespace {

using testing::kExample;
using testing::Lines;

// A window that draws on a recording canvas and keeps what it was told.
class FakeWindow : public WindowServices {
 public:
  explicit FakeWindow(bool caption_follows = true)
      : model(this, caption_follows) {}

  Canvas& NewPicture() override {
    ++redraws;
    canvas = std::make_unique<RecordingCanvas>(690, 389);
    return *canvas;
  }
  void SetRange(int, int, int) override {}
  void SetCaption(std::string_view text) override { caption = text; }
  void SetPanelText(int panel, std::string_view text) override {
    panels[panel] = text;
  }

  std::vector<std::string> Marks() const {
    std::vector<std::string> marks;
    for (const CanvasOp& op : canvas->ops()) {
      if (op.kind == CanvasOp::Kind::kRectangle) {
        marks.push_back(op.ToString() +
                        (op.brush == kBlue ? " blue" : " pink"));
      }
    }
    return marks;
  }

  WindowModel model;
  std::unique_ptr<RecordingCanvas> canvas;
  int redraws = 0;
  std::string caption = "PLC IDE";
  std::string panels[2];
};

class SelectionTest : public ::testing::Test {
 protected:
  void Show(const Listing& listing) {
    window_.model.SetListing(&listing);
    window_.model.Redraw();
    window_.redraws = 0;
  }
  FakeWindow window_;
};

TEST_F(SelectionTest, PressSelectsElementOrRung) {
  const Listing listing = Listing::FromBytes(kExample);
  Show(listing);
  struct Case {
    int x, y;
    Selection selection;
    std::string panel, caption;
    std::vector<std::string> marks;
  };
  const std::vector<Case> cases = {
      {150,
       50,
       {2, 2},
       "x1:130y1:30x2:190y2:80",
       "XIC I0.0",
       {"rectangle 129,21 189,79 blue", "rectangle 0,-13 49,150 pink"}},
      {25,
       100,
       {0, 0},
       "x1:0y1:15x2:50y2:170",
       "SOR",
       {"rectangle 0,-13 49,150 pink"}},
  };
  for (const Case& c : cases) {
    window_.model.SelectAt(MouseButton::kLeft, c.x, c.y);
    EXPECT_EQ(window_.model.ladder().selection(), c.selection);
    EXPECT_EQ(window_.panels[0], c.panel);
    EXPECT_EQ(window_.caption, c.caption);
    EXPECT_EQ(window_.Marks(), c.marks);
  }
  EXPECT_EQ(window_.redraws, 2);
}

TEST_F(SelectionTest, OtherButtonsChangeNothing) {
  const Listing listing = Listing::FromBytes(kExample);
  Show(listing);
  window_.model.SelectAt(MouseButton::kLeft, 150, 50);
  window_.model.SelectAt(MouseButton::kRight, 25, 100);
  window_.model.SelectAt(MouseButton::kMiddle, 400, 300);
  EXPECT_EQ(window_.model.ladder().selection(), (Selection{2, 2}));
  EXPECT_EQ(window_.redraws, 1);
  EXPECT_EQ(window_.caption, "XIC I0.0");
}

TEST_F(SelectionTest, PressOnEmptyPictureClearsWithoutRedraw) {
  const Listing listing = Listing::FromBytes(kExample);
  Show(listing);
  window_.model.SelectAt(MouseButton::kLeft, 150, 50);
  window_.model.SelectAt(MouseButton::kLeft, 400, 300);
  EXPECT_EQ(window_.model.ladder().selection(), (Selection{-1, -1}));
  EXPECT_EQ(window_.redraws, 1);
  EXPECT_EQ(window_.caption, "XIC I0.0");
  EXPECT_EQ(window_.panels[0], "x1:130y1:30x2:190y2:80");
  window_.model.Redraw();  // a resize: no mark any more
  EXPECT_TRUE(window_.Marks().empty());
}

TEST_F(SelectionTest, BasicBuildKeepsCaption) {
  FakeWindow basic(false);
  const Listing listing = Listing::FromBytes(kExample);
  basic.model.SetListing(&listing);
  basic.model.Redraw();
  basic.model.SelectAt(MouseButton::kLeft, 150, 50);
  EXPECT_EQ(basic.caption, "PLC IDE");
  EXPECT_EQ(basic.panels[0], "x1:130y1:30x2:190y2:80");
}

TEST_F(SelectionTest, PointerText) {
  window_.model.ShowPointerAt(120, 48);
  EXPECT_EQ(window_.panels[1], "X:120Y:48");
  window_.model.ShowPointerAt(-3, -40);
  EXPECT_EQ(window_.panels[1], "X:-3Y:-40");
}

TEST_F(SelectionTest, PressAtOriginOnFinalEnd) {
  // The only all-zero entry is END's: the element mark is empty and the
  // rung mark is that of the last rung.
  const Listing listing =
      Lines({"SOR", "XIC A", "EOR", "SOR", "XIC B", "EOR", "END"});
  Show(listing);
  window_.model.SelectAt(MouseButton::kLeft, 0, 0);
  EXPECT_EQ(window_.model.ladder().selection(), (Selection{6, 6}));
  EXPECT_EQ(window_.panels[0], "x1:0y1:0x2:0y2:0");
  EXPECT_EQ(window_.caption, "END");
  EXPECT_EQ(window_.Marks(),
            (std::vector<std::string>{"rectangle -1,-9 -1,-1 blue",
                                      "rectangle 0,47 49,150 pink"}));
}

TEST_F(SelectionTest, RemarkHasNoRungMark) {
  const Listing listing = Lines({"SOR", "//COMM note", "EOR"});
  Show(listing);
  window_.model.SelectAt(MouseButton::kLeft, 100, 40);
  EXPECT_EQ(window_.model.ladder().selection(), (Selection{1, 1}));
  EXPECT_EQ(window_.Marks(),
            (std::vector<std::string>{"rectangle 51,26 749,54 blue"}));
}

TEST_F(SelectionTest, BlankLineBetweenElementAndRungStart) {
  const Listing listing = Lines({"SOR", "", "XIC A", "EOR"});
  Show(listing);
  window_.model.SelectAt(MouseButton::kLeft, 100, 50);
  EXPECT_EQ(window_.Marks(),
            (std::vector<std::string>{"rectangle 79,21 139,79 blue",
                                      "rectangle 0,-13 49,90 pink"}));
}

TEST_F(SelectionTest, SelectionOfBlankLinesDrawsElementMark) {
  // Line 0 is blank; the press at (0, 0) meets every zero entry.
  const Listing listing = Lines({"", "SOR", "", "EOR"});
  Show(listing);
  window_.model.SelectAt(MouseButton::kLeft, 0, 0);
  EXPECT_EQ(window_.model.ladder().selection(), (Selection{0, 2}));
  // The union covers the rung-start strip too; no rung precedes line 0.
  EXPECT_EQ(window_.Marks(),
            (std::vector<std::string>{"rectangle -1,-9 49,99 blue"}));
  window_.model.Redraw();  // and it keeps drawing on every later pass
  EXPECT_EQ(window_.Marks().size(), 1u);
}

TEST_F(SelectionTest, StoppedRedrawLeavesCaptionAndPanel) {
  const Listing listing = Lines({"SOR", "XIC A", "EOR", "SOR", "XIC"});
  window_.model.SetListing(&listing);
  EXPECT_THROW(window_.model.Redraw(), LayoutError);
  EXPECT_THROW(window_.model.SelectAt(MouseButton::kLeft, 100, 50),
               LayoutError);
  EXPECT_EQ(window_.model.ladder().selection(), (Selection{1, 1}));
  EXPECT_EQ(window_.caption, "PLC IDE");
  EXPECT_EQ(window_.panels[0], "");
}

TEST_F(SelectionTest, HitsBeyondTwoThousandEntries) {
  std::vector<std::string> lines;
  for (int i = 0; i < 750; ++i) {
    lines.insert(lines.end(), {"SOR", "XIC A" + std::to_string(i), "EOR", ""});
  }
  const Listing listing = Lines(lines);  // 3000 lines
  Show(listing);
  ASSERT_EQ(window_.model.ladder().count(), 3000);
  // Rung 740's contact: line 2961, its wire at y = 50 + 740 * 60.
  const int y = 50 + 740 * 60;
  window_.model.SelectAt(MouseButton::kLeft, 100, y);
  EXPECT_EQ(window_.model.ladder().selection(), (Selection{2961, 2961}));
  EXPECT_EQ(window_.caption, "XIC A740");
  EXPECT_EQ(window_.panels[0], "x1:80y1:" + std::to_string(y - 20) +
                                   "x2:140y2:" + std::to_string(y + 30));
}

// Marks of elements past 10000 pixels down or across: the union box starts
// from the selected entries themselves.
TEST(FarMarkTest, MarksReachNoFurtherThanTheirBoxes) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int x, y;    // a diagram point on the element
    int scroll;  // scroll steps of 20 pixels
    std::vector<std::string> marks;
  };
  std::vector<std::string> tall;
  for (int r = 0; r < 300; ++r) {
    tall.insert(tall.end(), {"SOR", "XIC A" + std::to_string(r),
                             "OTE Q" + std::to_string(r), "EOR"});
  }
  tall.push_back("END");
  std::vector<std::string> wide = {"SOR"};
  for (int k = 0; k < 72; ++k) wide.push_back("TON T" + std::to_string(k));
  wide.insert(wide.end(), {"EOR", "END"});
  // Rung 200 of the tall listing has its wire at 50 + 60 * 200 = 12050; the
  // contact's box is 80..140 across, 12030..12080 down, the rung start's
  // 0..50, 12015..12110. Scrolled by 600 steps the picture starts at 12000.
  // Block 70 of the wide rung starts at 50 + 143 * 70 = 10060: its box is
  // 10090..10213 across, 30..90 down; the rung start's 0..50, 15..165.
  const std::vector<Case> cases = {
      {"contact below 10000",
       tall,
       100,
       12050,
       600,
       {"rectangle 79,21 139,79 blue", "rectangle 0,-13 49,90 pink"}},
      {"rung start below 10000",
       tall,
       25,
       12060,
       600,
       {"rectangle 0,-13 49,90 pink"}},
      {"block right of 10000",
       wide,
       10100,
       50,
       0,
       {"rectangle 10089,21 10212,89 blue", "rectangle 0,-13 49,145 pink"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Listing listing = Lines(c.lines);
    LadderView ladder;
    ladder.SetListing(&listing);
    RecordingCanvas first(690, 389);
    ladder.DrawListing(first);
    const int hit = ladder.HitTest(c.x, c.y, c.x, c.y);
    ASSERT_GE(hit, 0);
    RecordingCanvas canvas(690, 389);
    ladder.DrawListing(canvas, c.scroll);
    std::vector<std::string> marks;
    for (const CanvasOp& op : canvas.ops()) {
      if (op.kind == CanvasOp::Kind::kRectangle) {
        marks.push_back(op.ToString() +
                        (op.brush == kBlue ? " blue" : " pink"));
      }
    }
    EXPECT_EQ(marks, c.marks);
  }
}

TEST(HitTestTest, RectangleIsOrderedAndEdgesCount) {
  const Listing listing = Listing::FromBytes(kExample);
  LadderView ladder;
  ladder.SetListing(&listing);
  RecordingCanvas canvas;
  ladder.DrawListing(canvas);
  EXPECT_EQ(ladder.HitTest(190, 80, 130, 30), 2);  // corners swapped
  EXPECT_EQ(ladder.selection(), (Selection{2, 2}));
  EXPECT_EQ(ladder.HitTest(191, 81, 191, 81), -1);
  EXPECT_EQ(ladder.HitTest(100, 40, 200, 100), 1);  // meets 1, 2 and 4
  EXPECT_EQ(ladder.selection(), (Selection{1, 4}));
}

}  // namespace
}  // namespace ladder
