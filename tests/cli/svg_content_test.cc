// What an SVG picture holds: by default what meets its view box, so that a
// diagram far larger than the picture writes a small file; on demand
// everything drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/svg_writer.h"
#include "ladder/recording_canvas.h"

namespace cli {
namespace {

using ladder::CanvasOp;

CanvasOp Op(CanvasOp::Kind kind, int x1, int y1, int x2, int y2,
            std::string text = "") {
  CanvasOp op;
  op.kind = kind;
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.text = std::move(text);
  return op;
}

size_t Count(const std::string& svg, const std::string& what) {
  size_t n = 0;
  for (size_t at = svg.find(what); at != std::string::npos;
       at = svg.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(SvgContentTest, HoldsWhatMeetsTheViewBoxUnlessAskedForEverything) {
  using Kind = CanvasOp::Kind;
  // A 100 x 50 picture.
  const std::vector<CanvasOp> ops = {
      Op(Kind::kLine, 10, 20, 60, 20),               // inside
      Op(Kind::kLine, 50, 0, 50, 12000062),          // a rail: cut
      Op(Kind::kLine, 10, 51, 60, 51),               // just below
      Op(Kind::kLine, 10, 49, 60, 49),               // last row
      Op(Kind::kLine, 150, 10, 160, 40),             // right of it
      Op(Kind::kText, 10, 5000, 0, 0, "far below"),  // not even measured
      Op(Kind::kText, 10, 40, 0, 0, "inside"),
      Op(Kind::kText, 10, 60, 0, 0, "overhangs"),  // within kTextReach
      Op(Kind::kEllipse, -30, 10, -10, 30),
      Op(Kind::kRectangle, 90, 45, 130, 80),  // its corner shows
  };
  int measured = 0;
  const TextMeasure measure = [&measured](const ladder::Font&,
                                          std::string_view) {
    ++measured;
    return TextLayout{"Sans", 11, 30, 9, 13};
  };

  const std::string visible = WriteSvg(ops, 100, 50, measure);
  EXPECT_EQ(Count(visible, "<line "), 3u) << visible;
  EXPECT_EQ(Count(visible, "y2=\"51\""), 1u) << visible;  // the rail, cut
  EXPECT_EQ(Count(visible, "12000062"), 0u);
  EXPECT_EQ(Count(visible, "<text "), 2u);
  EXPECT_EQ(Count(visible, "far below"), 0u);
  EXPECT_EQ(Count(visible, "<ellipse "), 0u);
  EXPECT_EQ(Count(visible, "x=\"90.5\" y=\"45.5\""), 1u);
  EXPECT_EQ(measured, 2);

  measured = 0;
  const std::string everything =
      WriteSvg(ops, 100, 50, measure, SvgContent::kEverything);
  EXPECT_EQ(Count(everything, "<line "), 5u);
  EXPECT_EQ(Count(everything, "y2=\"12000062\""), 1u);
  EXPECT_EQ(Count(everything, "<text "), 3u);
  EXPECT_EQ(Count(everything, "<ellipse "), 1u);
  EXPECT_EQ(measured, 3);
}

}  // namespace
}  // namespace cli
