// The diagram drawn at a scale: what the target canvas is asked to draw,
// and the steps of zoom.
#include "ladder/zoom.h"

#include <gtest/gtest.h>

#include "ladder/recording_canvas.h"
#include "ladder/scaled_canvas.h"

namespace ladder {
namespace {

TEST(ScaledCanvasTest, PositionsPensAndFontsAreScaledForTheTarget) {
  RecordingCanvas target(690, 389);
  ScaledCanvas half(target, 0.5);
  EXPECT_EQ(half.width(), 1380);  // the part of the diagram shown
  EXPECT_EQ(half.height(), 778);
  ScaledCanvas canvas(target, 2.0);
  EXPECT_EQ(canvas.width(), 345);
  EXPECT_EQ(canvas.height(), 195);  // 194.5 rounded up
  canvas.SetOrigin(10, 100);        // scrolled: diagram coordinates
  canvas.SetPenWidth(2);
  canvas.SetPenColor(kRed);
  canvas.MoveTo(60, 110);
  canvas.LineTo(60, 160);
  canvas.SetFontSize(8);
  canvas.TextOut(20, 130, "I0.0");
  canvas.SetPenMode(PenMode::kXor);
  canvas.SetBrushColor(kBlue);
  canvas.Rectangle(10, 100, 21, 111);
  ASSERT_EQ(target.ops().size(), 3u);
  const CanvasOp& line = target.ops()[0];
  EXPECT_EQ(line.kind, CanvasOp::Kind::kLine);
  EXPECT_EQ((std::array{line.x1, line.y1, line.x2, line.y2}),
            (std::array{100, 20, 100, 120}));
  EXPECT_EQ(line.pen.width, 4);
  EXPECT_EQ(line.pen.color, kRed);
  const CanvasOp& text = target.ops()[1];
  EXPECT_EQ(text.text, "I0.0");
  EXPECT_EQ(text.x1, 20);
  EXPECT_EQ(text.y1, 60);
  EXPECT_EQ(text.font.size, 16);
  const CanvasOp& box = target.ops()[2];
  EXPECT_EQ((std::array{box.x1, box.y1, box.x2, box.y2}),
            (std::array{0, 0, 22, 22}));
  EXPECT_EQ(box.pen.mode, PenMode::kXor);
  EXPECT_EQ(box.brush, kBlue);
  // Drawn small, a wire and a font keep a pixel and a point.
  RecordingCanvas small_target;
  ScaledCanvas quarter(small_target, 0.25);
  quarter.SetFontSize(1);
  quarter.MoveTo(0, 0);
  quarter.LineTo(40, 0);
  quarter.TextOut(0, 0, "A");
  EXPECT_EQ(small_target.ops()[0].pen.width, 1);
  EXPECT_EQ(small_target.ops()[0].x2, 10);
  EXPECT_EQ(small_target.ops()[1].font.size, 1);
}

TEST(ZoomTest, StepsRunFromAQuarterToFourTimes) {
  EXPECT_EQ(ZoomIn(1.0), 1.1);
  EXPECT_EQ(ZoomOut(1.0), 0.9);
  EXPECT_EQ(ZoomIn(4.0), 4.0);
  EXPECT_EQ(ZoomOut(0.25), 0.25);
  EXPECT_EQ(ZoomIn(1.3), 1.5);  // a fitted width goes to the next step
  EXPECT_EQ(ZoomOut(1.3), 1.25);
  EXPECT_EQ(FitWidth(1380, 690), 0.5);
  EXPECT_EQ(FitWidth(100, 690), 4.0);
  EXPECT_EQ(FitWidth(100000, 690), 0.25);
  EXPECT_EQ(FitWidth(0, 690), 1.0);
}

}  // namespace
}  // namespace ladder
