#include "ladder/canvas.h"

namespace ladder {

void Canvas::LineTo(int x, int y) {
  DoLine(pos_x_ - origin_x_, pos_y_ - origin_y_, x - origin_x_, y - origin_y_);
  pos_x_ = x;
  pos_y_ = y;
}

void Canvas::TextOut(int x, int y, std::string_view utf8) {
  DoText(x - origin_x_, y - origin_y_, utf8);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  DoEllipse(x1 - origin_x_, y1 - origin_y_, x2 - origin_x_, y2 - origin_y_);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  DoRectangle(x1 - origin_x_, y1 - origin_y_, x2 - origin_x_, y2 - origin_y_);
}

}  // namespace ladder
