// Layout of the cases where a small listing shows a rule: branch nesting,
// blocks, remarks, rung numbers, blank lines and lines that stop the pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/recording_canvas.h"
#include "tests/ladder/test_listings.h"

namespace ladder {
namespace {

using testing::Lines;

struct Pass {
  std::vector<std::string> ops;  // rails left out
  std::vector<ElementBox> boxes;
  std::vector<CanvasOp> raw;
  int count = 0;
  std::string error;
  int maximum = 0;
};

Pass RunPass(const std::vector<std::string>& lines, int height = 389) {
  const Listing listing = Lines(lines);
  LadderView ladder;
  ladder.SetListing(&listing);
  RecordingCanvas canvas(690, height);
  Pass pass;
  try {
    ladder.DrawListing(canvas);
  } catch (const LayoutError& error) {
    pass.error = error.what();
  }
  for (size_t i = 2; i < canvas.ops().size(); ++i) {
    pass.ops.push_back(canvas.ops()[i].ToString());
    pass.raw.push_back(canvas.ops()[i]);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    pass.boxes.push_back(ladder.table()[i]);
  }
  pass.count = ladder.count();
  pass.maximum = ladder.last_range().maximum;
  return pass;
}

// Boxes as the test reads them: left, right, top, bottom.
using Boxes = std::vector<ElementBox>;

TEST(LayoutEdgeTest, RungWithoutBranch) {
  const Pass pass = RunPass({"SOR", "XIC I0.0", "OTE Q0.0", "EOR", "END"});
  EXPECT_EQ(pass.boxes, (Boxes{{0, 50, 15, 110},
                               {80, 140, 30, 80},
                               {640, 700, 25, 75},
                               {720, 740, 35, 75},
                               {0, 0, 0, 0}}));
  EXPECT_EQ(pass.ops[pass.ops.size() - 4], "line 50,110 750,110");
  EXPECT_EQ(pass.count, 5);
}

TEST(LayoutEdgeTest, EmptyListingDrawsRailsOnly) {
  const Listing listing;
  LadderView ladder;
  ladder.SetListing(&listing);
  RecordingCanvas canvas;
  ladder.DrawListing(canvas);
  ASSERT_EQ(canvas.ops().size(), 2u);
  EXPECT_EQ(canvas.ops()[0].ToString(), "line 50,0 50,10000");
  EXPECT_EQ(canvas.ops()[1].ToString(), "line 750,0 750,10000");
  EXPECT_EQ(ladder.count(), 0);
  EXPECT_EQ(ladder.last_range().maximum, 0);
}

// A group nested in the lower row of another: every stroke and box as the
// slot rules give them.
TEST(LayoutEdgeTest, GroupNestedInLowerRow) {
  const Pass pass =
      RunPass({"SOR", "BST", "XIC A", "NXB", "BST", "XIC B", "NXB", "XIC C",
               "BND", "BND", "OTE Q", "EOR", "END"});
  EXPECT_EQ(pass.ops,
            (std::vector<std::string>{
                "line 50,50 100,50",          "line 100,50 150,50",
                "line 150,40 150,60",         "line 165,40 165,60",
                "text 145,25 \"A\"",          "line 100,50 100,110",
                "line 100,110 150,110",       "line 150,110 200,110",
                "line 200,100 200,120",       "line 215,100 215,120",
                "text 195,85 \"B\"",          "line 150,110 150,170",
                "line 150,170 200,170",       "line 200,160 200,180",
                "line 215,160 215,180",       "text 195,145 \"C\"",
                "line 215,110 265,110",       "line 215,170 265,170",
                "line 265,170 265,110",       "line 165,50 315,50",
                "line 265,110 315,110",       "line 315,110 315,50",
                "line 315,50 660,50",         "ellipse 660,40 680,60",
                "text 655,25 \"Q\"",          "line 680,50 750,50",
                "text 15,42 \"00000\"",       "line 50,230 750,230",
                "text 10,240 \"          \"", "text 10,245 \"          \"",
                "text 5,235 \" [END] \""}));
  EXPECT_EQ(pass.boxes, (Boxes{{0, 50, 15, 230},
                               {93, 110, 45, 60},
                               {130, 190, 30, 80},
                               {93, 110, 105, 120},
                               {143, 160, 105, 120},
                               {180, 240, 90, 140},
                               {143, 160, 165, 180},
                               {180, 240, 150, 200},
                               {258, 275, 105, 180},
                               {308, 325, 45, 120},
                               {640, 700, 25, 75},
                               {720, 740, 35, 75},
                               {0, 0, 0, 0}}));
}

// A group nested in the upper row of another: its lower row hangs from its
// own branch point, and the outer lower row passes below all of it.
TEST(LayoutEdgeTest, GroupNestedInUpperRow) {
  const Pass pass = RunPass({"SOR", "BST", "BST", "XIC A", "NXB", "XIC B",
                             "BND", "NXB", "XIC C", "BND", "OTE Q", "EOR"});
  EXPECT_EQ(pass.ops, (std::vector<std::string>{
                          "line 50,50 100,50",    "line 100,50 150,50",
                          "line 150,50 200,50",   "line 200,40 200,60",
                          "line 215,40 215,60",   "text 195,25 \"A\"",
                          "line 150,50 150,110",  "line 150,110 200,110",
                          "line 200,100 200,120", "line 215,100 215,120",
                          "text 195,85 \"B\"",    "line 215,50 265,50",
                          "line 215,110 265,110", "line 265,110 265,50",
                          "line 100,50 100,170",  "line 100,170 150,170",
                          "line 150,160 150,180", "line 165,160 165,180",
                          "text 145,145 \"C\"",   "line 265,50 315,50",
                          "line 165,170 315,170", "line 315,170 315,50",
                          "line 315,50 660,50",   "ellipse 660,40 680,60",
                          "text 655,25 \"Q\"",    "line 680,50 750,50",
                          "text 15,42 \"00000\""}));
  EXPECT_EQ(pass.boxes[7], (ElementBox{93, 110, 105, 180}));  // outer NXB
  EXPECT_EQ(pass.boxes[0].bottom, 230);  // the rung covers every row
}

TEST(LayoutEdgeTest, ThreeRowGroup) {
  const Pass pass = RunPass({"SOR", "BST", "XIC A", "NXB", "XIC B", "NXB",
                             "XIC C", "XIC D", "BND", "EOR"});
  EXPECT_EQ(pass.boxes[3], (ElementBox{93, 110, 105, 120}));
  EXPECT_EQ(pass.boxes[5], (ElementBox{93, 110, 165, 180}));
  // Rows join 50 pixels right of the longest (the third, two contacts).
  EXPECT_EQ(pass.boxes[8], (ElementBox{273, 290, 45, 180}));
  const std::vector<std::string> join = {
      "line 165,50 280,50", "line 165,110 280,110", "line 230,170 280,170",
      "line 280,170 280,50"};
  const auto at =
      std::search(pass.ops.begin(), pass.ops.end(), join.begin(), join.end());
  EXPECT_NE(at, pass.ops.end());
  EXPECT_EQ(pass.boxes[0].bottom, 50 + 180);
}

TEST(LayoutEdgeTest, DeepNestingGrowsWithoutLimit) {
  std::vector<std::string> lines = {"SOR"};
  for (int i = 0; i < 40; ++i)
    lines.insert(lines.end(), {"BST", "XIC A", "NXB"});
  for (int i = 0; i < 40; ++i) lines.push_back("BND");
  lines.push_back("EOR");
  const Pass pass = RunPass(lines);
  EXPECT_EQ(pass.error, "");
  // 40 rows raised to 60 by their contact, and the last lower row of 50.
  EXPECT_EQ(pass.boxes[0].bottom, 50 + 40 * 60 + 50);
}

TEST(LayoutEdgeTest, BlockRemarkTextBlock) {
  const Pass pass = RunPass({"SOR", "TON T4:0 1000", "EOR",
                             "//COMM \"Motor on\"", "//LINE one two", "END"});
  EXPECT_EQ(pass.boxes[1], (ElementBox{80, 203, 30, 90}));
  EXPECT_EQ(pass.boxes[2], (ElementBox{233, 253, 35, 75}));
  EXPECT_EQ(pass.boxes[0].bottom, 165);  // a block makes the row 115 high
  EXPECT_EQ(pass.boxes[3], (ElementBox{52, 750, 150, 170}));
  EXPECT_EQ(pass.boxes[4], (ElementBox{52, 750, 190, 230}));
  std::vector<const CanvasOp*> texts;
  for (const CanvasOp& op : pass.raw) {
    if (op.kind == CanvasOp::Kind::kText) texts.push_back(&op);
  }
  // TON, S1= T4:0, S2= 1000, the rung number, the remark, two text lines.
  ASSERT_EQ(texts.size(), 12u);  // and END's three
  EXPECT_EQ(texts[6]->ToString(), "text 57,150 \"Motor on\"");
  EXPECT_EQ(texts[6]->font.color, kGreen);
  EXPECT_EQ(texts[6]->font.face, "宋体");
  EXPECT_EQ(texts[6]->font.size, 10);
  EXPECT_EQ(texts[7]->ToString(), "text 57,185 \"one\"");
  EXPECT_EQ(texts[8]->ToString(), "text 57,198 \"two\"");
  EXPECT_EQ(texts[8]->font.color, kRed);
  // The END wire runs on the row the text block moved down by M = 50.
  EXPECT_EQ(pass.ops[pass.ops.size() - 4], "line 50,255 750,255");
}

TEST(LayoutEdgeTest, LinesAfterEndAndBlankLines) {
  const Pass pass = RunPass({"SOR", "", "EOR", "END", "  ", "XIC A"});
  EXPECT_EQ(pass.count, 6);
  EXPECT_EQ(pass.boxes[1], (ElementBox{}));
  EXPECT_EQ(pass.boxes[4], (ElementBox{}));
  EXPECT_EQ(pass.boxes[5], (ElementBox{80, 140, 80, 130}));  // on END's row
}

// The rung number goes 15 right of entry 0 as the table holds it, and the
// rung's end sets that entry's bottom, whatever line 0 is.
TEST(LayoutEdgeTest, RungEndBeforeAnyRungStart) {
  const Pass pass = RunPass({"EOR", "SOR", "EOR"});
  EXPECT_EQ(pass.boxes[0], (ElementBox{90, 110, 35, 100}));
  EXPECT_EQ(pass.ops[1], "text 105,42 \"00000\"");
  const Pass remark = RunPass({"//COMM x", "EOR"});
  EXPECT_EQ(remark.boxes[0], (ElementBox{52, 750, 35, 140}));
  EXPECT_EQ(remark.ops[2], "text 67,82 \"00000\"");
  EXPECT_EQ(pass.ops.back(), "text 15,92 \"00001\"");
}

TEST(LayoutEdgeTest, RungNumbersHaveAtLeastFiveDigits) {
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) lines.insert(lines.end(), {"SOR", "EOR"});
  const Pass pass = RunPass(lines);
  EXPECT_EQ(pass.ops.back(), "text 15,592 \"00011\"");
  // Numbers past five digits take as many as they need, and start 7
  // pixels further left for each digit past five, so that they end where
  // five digits do, clear of the left rail.
  for (const auto& [number, text] : std::vector<std::pair<int, std::string>>{
           {99999, "15,42 \"99999\""},
           {100000, "8,42 \"100000\""},
           {2147483646, "-20,42 \"2147483646\""},
           {7, "15,42 \"00007\""}}) {
    const Listing rung = Lines({"SOR", "EOR"});
    DiscardSink nowhere;
    LayoutPass numbered(rung, &nowhere);
    numbered.state().rung_number = number;
    RecordingCanvas canvas(690, 389);
    numbered.Run(canvas, 0, rung.size());
    ASSERT_FALSE(canvas.ops().empty());
    EXPECT_EQ(canvas.ops().back().ToString(), "text " + text);
  }
}

struct StopCase {
  std::vector<std::string> lines;
  std::string error;
  int count;
  std::vector<std::string> last_ops;  // what the pass drew last
};

TEST(LayoutEdgeTest, LinesThatStopThePass) {
  const std::vector<StopCase> cases = {
      {{"SOR", "XIC", "EOR"},
       "List index out of bounds (1)",
       1,
       {"line 50,50 100,50"}},
      {{"SOR", "OTE", "EOR"},
       "List index out of bounds (1)",
       1,
       {"line 50,50 660,50"}},
      {{"SOR", "//COMM", "EOR"}, "List index out of bounds (1)", 1, {}},
      {{"SOR", "XIC A", "BND"},
       "BND without an open BST on line 3",
       2,
       {"text 95,25 \"A\""}},
      {{"NXB"}, "NXB without an open BST on line 1", 0, {}},
      {{"BST", "NXB", "BND", "BND"},
       "BND without an open BST on line 4",
       3,
       {}},
  };
  for (const StopCase& c : cases) {
    const Pass pass = RunPass(c.lines);
    EXPECT_EQ(pass.error, c.error) << c.lines[1];
    EXPECT_EQ(pass.count, c.count) << c.error;
    if (!c.last_ops.empty()) {
      ASSERT_GE(pass.ops.size(), c.last_ops.size());
      EXPECT_EQ(std::vector<std::string>(pass.ops.end() - c.last_ops.size(),
                                         pass.ops.end()),
                c.last_ops);
    }
  }
  // A remark writes its box before it reads its text.
  const Pass remark = RunPass({"SOR", "//COMM"});
  EXPECT_EQ(remark.boxes[1], (ElementBox{52, 750, 35, 55}));
  const Pass contact = RunPass({"SOR", "XIC"});
  EXPECT_EQ(contact.boxes[1], (ElementBox{}));
}

TEST(LayoutEdgeTest, ScrollMaximumReachesTheBottom) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) {
    lines.insert(lines.end(), {"SOR", "XIC A", "OTE B", "EOR"});
  }
  lines.push_back("END");
  const Pass pass = RunPass(lines, 389);
  // END's labels reach y = 50 + 100 * 60 + 15, plus 15.
  const int bottom = 50 + 100 * 60 + 15 + 15;
  EXPECT_EQ(pass.maximum, (bottom + 20 - 389 + 19) / 20);
}

}  // namespace
}  // namespace ladder
