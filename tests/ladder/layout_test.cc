#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/recording_canvas.h"
#include "tests/ladder/test_listings.h"

namespace ladder {
namespace {

using testing::kExample;
using testing::Lines;
using testing::Ops;

TEST(LayoutTest, ExampleDrawsOperationForOperation) {
  const Listing listing = Listing::FromBytes(kExample);
  LadderView ladder;
  ladder.SetListing(&listing);
  RecordingCanvas canvas;
  ladder.DrawListing(canvas);
  const std::vector<std::string> expected = {
      "line 50,0 50,10000", "line 750,0 750,10000",
      // BST
      "line 50,50 100,50",
      // XIC I0.0
      "line 100,50 150,50", "line 150,40 150,60", "line 165,40 165,60",
      "text 145,25 \"I0.0\"",
      // NXB
      "line 100,50 100,110",
      // XIC Q0.0
      "line 100,110 150,110", "line 150,100 150,120", "line 165,100 165,120",
      "text 145,85 \"Q0.0\"",
      // BND
      "line 165,50 215,50", "line 165,110 215,110", "line 215,110 215,50",
      // XIO I0.1
      "line 215,50 265,50", "line 265,40 265,60", "line 280,40 280,60",
      "line 270,45 275,55", "text 260,25 \"I0.1\"",
      // OTE Q0.0
      "line 280,50 660,50", "ellipse 660,40 680,60", "text 655,25 \"Q0.0\"",
      // EOR
      "line 680,50 750,50", "text 15,42 \"00000\"",
      // END
      "line 50,170 750,170", "text 10,180 \"          \"",
      "text 10,185 \"          \"", "text 5,175 \" [END] \""};
  EXPECT_EQ(Ops(canvas), expected);

  // Rails are red and 2 wide; everything else black, 1 wide, labels in
  // Times New Roman.
  for (size_t i = 0; i < canvas.ops().size(); ++i) {
    const CanvasOp& op = canvas.ops()[i];
    EXPECT_EQ(op.pen.color, i < 2 ? kRed : kBlack) << op.ToString();
    EXPECT_EQ(op.pen.width, i < 2 ? 2 : 1) << op.ToString();
    if (op.kind == CanvasOp::Kind::kText) {
      EXPECT_EQ(op.font.face, "Times New Roman");
      EXPECT_EQ(op.font.size, 8);
    }
  }
}

TEST(LayoutTest, ExampleElementBoxes) {
  const Listing listing = Listing::FromBytes(kExample);
  LadderView ladder;
  ladder.SetListing(&listing);
  RecordingCanvas canvas(690, 389);
  ladder.DrawListing(canvas);
  const std::vector<ElementBox> expected = {
      {0, 50, 15, 170},    {93, 110, 45, 60},   {130, 190, 30, 80},
      {93, 110, 105, 120}, {130, 190, 90, 140}, {208, 225, 45, 120},
      {245, 305, 25, 80},  {640, 700, 25, 75},  {720, 740, 35, 75},
      {0, 0, 0, 0}};
  EXPECT_EQ(ladder.count(), 10);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ladder.table()[i], expected[i]) << "entry " << i;
  }
  EXPECT_EQ(ladder.last_range(), (ScrollRange{0, 0, 19}));
}

TEST(LayoutTest, ExampleMarks) {
  const Listing listing = Listing::FromBytes(kExample);
  LadderView ladder;
  ladder.SetListing(&listing);
  RecordingCanvas first(690, 389);
  ladder.DrawListing(first);

  struct Case {
    int x, y;
    std::vector<std::string> marks;
  };
  const std::vector<Case> cases = {
      {150, 50, {"rectangle 129,21 189,79", "rectangle 0,-13 49,150"}},
      {25, 100, {"rectangle 0,-13 49,150"}},
  };
  for (const Case& c : cases) {
    ASSERT_GE(ladder.HitTest(c.x, c.y, c.x, c.y), 0);
    RecordingCanvas canvas(690, 389);
    ladder.DrawListing(canvas);
    std::vector<std::string> ops = Ops(canvas);
    ops.erase(ops.begin(), ops.end() - c.marks.size());
    EXPECT_EQ(ops, c.marks) << c.x << "," << c.y;
    const CanvasOp& last = canvas.ops().back();
    EXPECT_EQ(last.pen.mode, PenMode::kXor);
    EXPECT_EQ(last.pen.color, kWhite);
    EXPECT_EQ(last.brush, kPink);
    if (c.marks.size() == 2) {
      EXPECT_EQ(canvas.ops()[canvas.ops().size() - 2].brush, kBlue);
    }
  }
}

}  // namespace
}  // namespace ladder

namespace ladder {
namespace {

// The right edge of a function block named `name` at the start of a rung:
// the box begins at 90 and is the name's width (at least 73) plus 30 wide;
// its entry reaches 10 further.
int BlockRight(const std::string& name_line) {
  const Listing listing = Listing::FromBytes("SOR\n" + name_line + "\nEOR\n");
  LadderView view;
  view.SetListing(&listing);
  RecordingCanvas canvas;
  view.DrawListing(canvas);
  return view.table()[1].right;
}

TEST(BlockWidthTest, CountsTheBytesOfTheListingsCodePage) {
  struct Case {
    const char* name;
    std::string line;
    int right;
  };
  const Case cases[] = {
      // 停止停止停止: twelve bytes in GB2312, 84 pixels.
      {"GbValidAsUtf8", "\xCD\xA3\xD6\xB9\xCD\xA3\xD6\xB9\xCD\xA3\xD6\xB9 x",
       90 + 84 + 30 + 10},
      {"Utf8Chinese", "停止停止停止 x", 90 + 84 + 30 + 10},
      // Eleven ASCII bytes, 77 pixels.
      {"Ascii", "ABCDEFGHIJK x", 90 + 77 + 30 + 10},
      // A byte that decodes to nothing counts as one: 9 bytes, 63, so 73.
      {"UndecodableByte", "ABCDEFGH\xFF x", 90 + 73 + 30 + 10},
      {"UndecodableBytes", "ABCDEFGHIJ\xFF\xFF x", 90 + 84 + 30 + 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlockRight(c.line), c.right) << c.name;
  }
}

// `MOV a` 0xC4 0x01 `b c` in a GB listing: two operands, two rows of labels.
TEST(BlockWidthTest, LeadByteBeforeAControlByteKeepsItsOperand) {
  const Listing listing = Listing::FromBytes(
      "SOR\nMOV a\xC4\x01"
      "b c\nEOR\n");
  ASSERT_EQ(listing.encoding(), Encoding::kGb18030);
  LadderView view;
  view.SetListing(&listing);
  RecordingCanvas canvas;
  view.DrawListing(canvas);
  std::vector<std::string> labels;
  for (const CanvasOp& op : canvas.ops()) {
    if (op.kind == CanvasOp::Kind::kText && op.text.size() == 3 &&
        op.text[0] == 'S' && op.text[2] == '=') {
      labels.push_back(op.text);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"S1=", "S2="}));
}

}  // namespace
}  // namespace ladder
