// A canvas that draws nothing and records how far up and down drawing
// reaches, stretch by stretch, and the diagram's bottom; on request it also
// checks the picture's fit and records how far right the lines reach.
#ifndef LADDER_EXTENT_CANVAS_H_
#define LADDER_EXTENT_CANVAS_H_

#include <algorithm>
#include <climits>
#include <string_view>

#include "ladder/canvas.h"
#include "ladder/fit.h"

namespace ladder {

// The bottom is the largest y of lines and ellipses and of texts plus 15
// (a text cell's height by the estimate).
class ExtentCanvas : public Canvas {
 public:
  ExtentCanvas() : Canvas(0, 0) {}

  void BeginStretch() {
    top_ = INT_MAX;
    bottom_ = INT_MIN;
  }
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  int diagram_bottom() const { return diagram_bottom_; }

  // Every later operation goes to `fit` too (null: none).
  void set_fit(FitCheck* fit) { fit_ = fit; }
  void set_measure_right(bool on) { measure_right_ = on; }
  // The largest x of the lines and ellipses, when measured.
  int line_right() const { return line_right_; }
  void ResetLineRight() { line_right_ = 0; }

 protected:
  void DoLine(int x1, int y1, int x2, int y2) override {
    diagram_bottom_ = std::max({diagram_bottom_, y1, y2});
    Reach(std::min(y1, y2) - 2, std::max(y1, y2) + 2);
    if (fit_) fit_->Line(x1, y1, x2, y2, pen());
    if (measure_right_) line_right_ = std::max({line_right_, x1, x2});
  }
  void DoText(int x, int y, std::string_view text) override {
    diagram_bottom_ = std::max(diagram_bottom_, y + 15);
    Reach(y - kTextReach, y + kTextReach);
    if (fit_) fit_->Text(x, y, text, font());
  }
  void DoEllipse(int x1, int y1, int x2, int y2) override {
    diagram_bottom_ = std::max(diagram_bottom_, y2);
    Reach(y1 - 2, y2 + 2);
    if (measure_right_) line_right_ = std::max({line_right_, x1, x2});
  }
  void DoRectangle(int, int y1, int, int y2) override { Reach(y1, y2); }

 private:
  void Reach(int top, int bottom) {
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
  }

  int top_ = INT_MAX;
  int bottom_ = INT_MIN;
  int diagram_bottom_ = 0;
  FitCheck* fit_ = nullptr;
  bool measure_right_ = false;
  int line_right_ = 0;
};

}  // namespace ladder

#endif  // LADDER_EXTENT_CANVAS_H_
