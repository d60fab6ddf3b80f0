// A canvas that draws the diagram at a scale on another canvas: every
// position, pen width and font size is multiplied by the scale before the
// target rasterises it, so lines and texts are drawn sharp at that size
// rather than a picture being stretched. Its size is the target's divided
// by the scale: the part of the diagram the target shows.
#ifndef LADDER_SCALED_CANVAS_H_
#define LADDER_SCALED_CANVAS_H_

#include "ladder/canvas.h"

namespace ladder {

class ScaledCanvas : public Canvas {
 public:
  // `target` must outlive the canvas; `scale` > 0.
  ScaledCanvas(Canvas& target, double scale);

  double scale() const { return scale_; }
  Canvas& target() const { return target_; }

 protected:
  void DoLine(int x1, int y1, int x2, int y2) override;
  void DoText(int x, int y, std::string_view utf8) override;
  void DoEllipse(int x1, int y1, int x2, int y2) override;
  void DoRectangle(int x1, int y1, int x2, int y2) override;

 private:
  int Scaled(int value) const;
  // Hands the target this canvas's pen, brush and font, scaled.
  void PassState();

  Canvas& target_;
  double scale_;
};

}  // namespace ladder

#endif  // LADDER_SCALED_CANVAS_H_
