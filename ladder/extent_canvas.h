// A canvas that draws nothing and records how far up and down drawing
// reaches, stretch by stretch, and the diagram's bottom.
#ifndef LADDER_EXTENT_CANVAS_H_
#define LADDER_EXTENT_CANVAS_H_

#include <algorithm>
#include <climits>
#include <string_view>

#include "ladder/canvas.h"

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

 protected:
  void DoLine(int, int y1, int, int y2) override {
    diagram_bottom_ = std::max({diagram_bottom_, y1, y2});
    Reach(std::min(y1, y2) - 2, std::max(y1, y2) + 2);
  }
  void DoText(int, int y, std::string_view) override {
    diagram_bottom_ = std::max(diagram_bottom_, y + 15);
    Reach(y - kTextReach, y + kTextReach);
  }
  void DoEllipse(int, int y1, int, int y2) override {
    diagram_bottom_ = std::max(diagram_bottom_, y2);
    Reach(y1 - 2, y2 + 2);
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
};

}  // namespace ladder

#endif  // LADDER_EXTENT_CANVAS_H_
