// The control the ladder is drawn on: it holds at most one bitmap, created
// white at the control's size on the first canvas request after it was
// emptied, and shows it at its top-left corner.
#ifndef APP_IMAGE_CONTROL_H_
#define APP_IMAGE_CONTROL_H_

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>

#include "raster/image_canvas.h"
#include "raster/picture.h"

namespace rungwise {

// Where a bitmap larger than the control is shown when it is scaled down
// with its proportions kept: at the top-left corner, the long side filling
// the control, sides truncated toward zero. A bitmap with a side of 0 is
// stretched to the whole control instead.
QRect ProportionalRect(QSize bitmap, QSize control);

class ImageControl : public QWidget {
  Q_OBJECT

 public:
  // `proportional`: a bitmap larger than the control is scaled down to fit
  // rather than cut off at the control's edges.
  explicit ImageControl(bool proportional, QWidget* parent = nullptr);
  ~ImageControl() override;

  // Empties the picture; the control shows nothing of its own until the
  // next canvas request.
  void Clear();
  // The canvas over the bitmap, starting a white one first when the picture
  // is empty (the last bitmap is kept and whitened when its size still
  // fits).
  raster::ImageCanvas& Canvas();
  // The canvas over the bitmap shown, for drawing a change over it; null
  // when it shows none or the bitmap is no longer the control's size.
  raster::ImageCanvas* DrawnCanvas();
  // A change was drawn on the canvas DrawnCanvas gave: shows it again where
  // it was drawn.
  void Changed();

  bool empty() const { return picture_.empty(); }
  // The bitmap; a null image when there is none.
  const QImage& image() const;
  // How many white pictures the control has begun: one more for every
  // redraw.
  int bitmap_count() const { return bitmap_count_; }
  // How many changes were drawn over a bitmap shown.
  int change_count() const { return change_count_; }
  // The control's size in device pixels, the size a new bitmap gets.
  QSize DevicePixelSize() const;

 signals:
  // Positions are device pixels relative to the control; while a button is
  // held they keep coming from outside it too.
  void Pressed(Qt::MouseButton button, QPoint at);
  void Moved(QPoint at);
  // The second press of a double click, after its Pressed.
  void DoubleClicked(QPoint at);
  // The wheel's turn in eighths of a degree, positive away from the user,
  // with the pointer's position.
  void WheelTurned(int angle, QPoint at);
  // A picture was painted on the screen.
  void Painted();
  // The same with Shift held, or a wheel turned sideways: positive shows
  // what lies to the left.
  void WheelTurnedAcross(int angle, QPoint at);
  // The same with Ctrl held: positive zooms in.
  void WheelZoomed(int angle, QPoint at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPoint DevicePoint(QPointF logical) const;
  void PaintPicture();

  bool proportional_;
  raster::Picture picture_;
  int bitmap_count_ = 0;
  int change_count_ = 0;
};

}  // namespace rungwise

#endif  // APP_IMAGE_CONTROL_H_
