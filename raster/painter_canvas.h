// A ladder::Canvas that paints through a QPainter as vector drawing: lines,
// boxes and ellipses as paths, texts as text, so a PDF or a printer gets
// sharp lines and words that can be searched and copied. Exclusive-or mode
// is drawn as copy mode; what is printed carries no selection marks.
#ifndef RASTER_PAINTER_CANVAS_H_
#define RASTER_PAINTER_CANVAS_H_

#include <string_view>

#include "ladder/canvas.h"

class QPainter;

namespace raster {

class PainterCanvas : public ladder::Canvas {
 public:
  // Draws in the painter's coordinates, one unit a picture pixel; the
  // painter must outlive the canvas.
  PainterCanvas(QPainter* painter, int width, int height);

  // Only operations that reach rows [top, bottom) of the picture are
  // painted, and only texts whose top lies there: a clipped-away text would
  // still be found by a search.
  void SetVisibleRows(int top, int bottom) {
    visible_top_ = top;
    visible_bottom_ = bottom;
    SetShownRows(top, bottom);
  }
  // Only operations that reach columns [left, right) are painted, texts
  // among them cut at those columns: a page of a diagram cut across.
  void SetVisibleColumns(int left, int right) {
    visible_left_ = left;
    visible_right_ = right;
    columns_cut_ = true;
  }

 protected:
  void DoLine(int x1, int y1, int x2, int y2) override;
  void DoText(int x, int y, std::string_view utf8) override;
  void DoEllipse(int x1, int y1, int x2, int y2) override;
  void DoRectangle(int x1, int y1, int x2, int y2) override;

 private:
  void UseOutline();
  bool Visible(int y1, int y2) const;
  bool VisibleAcross(int x1, int x2) const;
  QPainter* painter_;
  int visible_top_;
  int visible_bottom_;
  int visible_left_ = 0;
  int visible_right_ = 0;
  bool columns_cut_ = false;
};

}  // namespace raster

#endif  // RASTER_PAINTER_CANVAS_H_
