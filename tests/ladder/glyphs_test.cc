#include "ladder/glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ladder/recording_canvas.h"
#include "tests/ladder/test_listings.h"

namespace ladder {
namespace {

using testing::Ops;

TEST(PrimitivesTest, CircleAndMeasure) {
  RecordingCanvas canvas;
  DrawCircle(canvas, 100, 50, 20);
  DrawCircle(canvas, 100, 50, 21);  // odd diameters truncate
  EXPECT_EQ(Ops(canvas), (std::vector<std::string>{"ellipse 90,40 110,60",
                                                   "ellipse 90,40 110,60"}));
  struct Case {
    std::string text;
    int width;
  };
  for (const Case& c :
       std::vector<Case>{{"", 0},
                         {"TON", 21},
                         {"ABCDEFGHIJK", 77},
                         {"宋体", 28},  // two characters, 4 bytes
                         {"a宋", 21}}) {
    EXPECT_EQ(MeasureText(c.text).width, c.width) << c.text;
    EXPECT_EQ(MeasureText(c.text).height, 15);
  }
}

struct ElementCase {
  ElementKind kind;
  std::string tag;
  int cursor_after;
  std::vector<std::string> ops;
};

TEST(DrawElementTest, DrawsGlyphMovesCursorRaisesRow) {
  const std::vector<ElementCase> cases = {
      {ElementKind::kNormallyOpen,
       "I0.0",
       115,
       {"line 100,40 100,60", "line 115,40 115,60", "text 95,25 \"I0.0\""}},
      {ElementKind::kNormallyClosed,
       "",
       115,
       {"line 100,40 100,60", "line 115,40 115,60", "line 105,45 110,55"}},
      {ElementKind::kCoil,
       "Q1",
       120,
       {"ellipse 100,40 120,60", "text 95,25 \"Q1\""}},
      {ElementKind::kLatchCoil,
       "Q1",
       120,
       {"ellipse 100,40 120,60", "text 107,43 \"S\"", "text 95,25 \"Q1\""}},
      {ElementKind::kUnlatchCoil,
       "Q1",
       120,
       {"ellipse 100,40 120,60", "text 106,43 \"R\"", "text 95,25 \"Q1\""}},
  };
  for (const ElementCase& c : cases) {
    RecordingCanvas canvas;
    int cursor = 100;
    int height = 50;
    DrawElement(canvas, cursor, 50, c.kind, c.tag, height);
    EXPECT_EQ(Ops(canvas), c.ops);
    EXPECT_EQ(cursor, c.cursor_after);
    EXPECT_EQ(height, 60);
  }
  RecordingCanvas canvas;
  int cursor = 0;
  int tall = 115;
  DrawElement(canvas, cursor, 50, ElementKind::kCoil, "", tall);
  EXPECT_EQ(tall, 115);
}

TEST(DrawBlockTest, BoxWidthFollowsName) {
  struct Case {
    std::string name;
    int right;
  };
  for (const Case& c : std::vector<Case>{{"TON", 100 + 103},
                                         {"ABCDEFGHIJK", 100 + 107},
                                         {"定时", 100 + 103}}) {
    RecordingCanvas canvas;
    int cursor = 100;
    int height = 60;
    DrawBlock(canvas, cursor, 50, c.name, 0, {}, height);
    EXPECT_EQ(cursor, c.right) << c.name;
    EXPECT_EQ(height, 115);
    const std::vector<std::string> box = {
        "line 100,30 " + std::to_string(c.right) + ",30",
        "line " + std::to_string(c.right) + ",30 " + std::to_string(c.right) +
            ",80",
        "line " + std::to_string(c.right) + ",80 100,80", "line 100,80 100,30",
        "text 115,23 \"" + c.name + "\""};
    EXPECT_EQ(Ops(canvas), box);
  }
}

TEST(DrawBlockTest, OperandRowsShowLabelAndValue) {
  RecordingCanvas canvas;
  int cursor = 100;
  int height = 200;
  const std::vector<OperandPair> pairs = {{"S1", "T4:0"}, {"S2", "1000"}};
  DrawBlock(canvas, cursor, 50, "TON", 2, pairs, height);
  EXPECT_EQ(height, 200);
  const std::vector<std::string> ops = Ops(canvas);
  ASSERT_EQ(ops.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(ops.begin() + 5, ops.end()),
            (std::vector<std::string>{
                "text 115,39 \"S1=\"", "text 132,39 \"T4:0\"",
                "text 115,51 \"S2=\"", "text 132,51 \"1000\""}));
}

}  // namespace
}  // namespace ladder
