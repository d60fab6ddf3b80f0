#include "app/image_control.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <cmath>

namespace rungwise {

QRect ProportionalRect(QSize bitmap, QSize control) {
  const int w = bitmap.width();
  const int h = bitmap.height();
  const int cw = control.width();
  const int ch = control.height();
  if (w <= 0 || h <= 0) return QRect(0, 0, cw, ch);
  const double r = static_cast<double>(w) / h;
  int width = 0;
  int height = 0;
  if (w > h) {
    width = cw;
    height = static_cast<int>(cw / r);
    if (height > ch) {
      height = ch;
      width = static_cast<int>(ch * r);
    }
  } else {
    height = ch;
    width = static_cast<int>(ch * r);
    if (width > cw) {
      width = cw;
      height = static_cast<int>(cw / r);
    }
  }
  return QRect(0, 0, width, height);
}

ImageControl::ImageControl(bool proportional, QWidget* parent)
    : QWidget(parent), proportional_(proportional) {
  // Pointer positions are shown with no button held too.
  setMouseTracking(true);
}

ImageControl::~ImageControl() = default;

void ImageControl::Clear() {
  picture_.Clear();
  update();
}

raster::ImageCanvas& ImageControl::Canvas() {
  if (picture_.empty()) {
    const QSize size = DevicePixelSize();
    picture_.Canvas(size.width(), size.height());
    ++bitmap_count_;
  }
  // Drawing follows; the control shows it once the running handler returns.
  update();
  return picture_.Canvas(0, 0);
}

raster::ImageCanvas* ImageControl::DrawnCanvas() {
  if (picture_.empty() || picture_.image().size() != DevicePixelSize()) {
    return nullptr;
  }
  raster::ImageCanvas& canvas = picture_.Canvas(0, 0);
  canvas.BeginChanges();
  return &canvas;
}

void ImageControl::Changed() {
  ++change_count_;
  if (picture_.empty()) return update();
  // Only where the change was drawn is painted again: a press changes the
  // marks of two elements on a picture of the whole screen. The bitmap is
  // the control's size here, shown unscaled.
  const qreal ratio = devicePixelRatioF();
  QRegion region;
  for (const QRect& box : picture_.Canvas(0, 0).TakeChanges()) {
    const int left = static_cast<int>(std::floor(box.left() / ratio));
    const int top = static_cast<int>(std::floor(box.top() / ratio));
    const int right = static_cast<int>(std::ceil((box.right() + 1) / ratio));
    const int bottom = static_cast<int>(std::ceil((box.bottom() + 1) / ratio));
    region += QRect(left, top, right - left, bottom - top);
  }
  update(region);
}

const QImage& ImageControl::image() const { return picture_.image(); }

QSize ImageControl::DevicePixelSize() const {
  // The bitmap is drawn pixel for pixel on the screen, so on a scaled
  // screen it is as large as the control is in device pixels.
  const qreal ratio = devicePixelRatioF();
  return QSize(static_cast<int>(std::lround(width() * ratio)),
               static_cast<int>(std::lround(height() * ratio)));
}

void ImageControl::paintEvent(QPaintEvent* /*event*/) {
  PaintPicture();
  if (!picture_.empty() && !picture_.image().isNull()) emit Painted();
}

void ImageControl::PaintPicture() {
  if (picture_.empty()) return;
  const QImage& bitmap = picture_.image();
  if (bitmap.isNull()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize control = DevicePixelSize();
  QPainter painter(this);
  if (proportional_ && (bitmap.width() > control.width() ||
                        bitmap.height() > control.height())) {
    const QRect target = ProportionalRect(bitmap.size(), control);
    painter.drawImage(QRectF(target.x() / ratio, target.y() / ratio,
                             target.width() / ratio, target.height() / ratio),
                      bitmap);
    return;
  }
  painter.drawImage(QRectF(QPointF(0, 0), QSizeF(bitmap.size()) / ratio),
                    bitmap);
}

QPoint ImageControl::DevicePoint(QPointF logical) const {
  const qreal ratio = devicePixelRatioF();
  return QPoint(static_cast<int>(std::floor(logical.x() * ratio)),
                static_cast<int>(std::floor(logical.y() * ratio)));
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
  emit Pressed(event->button(), DevicePoint(event->position()));
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double click is a press like the first.
  emit Pressed(event->button(), DevicePoint(event->position()));
  if (event->button() == Qt::LeftButton) {
    emit DoubleClicked(DevicePoint(event->position()));
  }
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
  emit Moved(DevicePoint(event->position()));
}

void ImageControl::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  const QPoint at = DevicePoint(event->position());
  if (event->modifiers() & Qt::ControlModifier) {
    emit WheelZoomed(delta.y() != 0 ? delta.y() : delta.x(), at);
  } else if (event->modifiers() & Qt::ShiftModifier) {
    // Some platforms turn a shifted wheel's motion sideways themselves.
    emit WheelTurnedAcross(delta.y() != 0 ? delta.y() : delta.x(), at);
  } else if (delta.x() != 0 && delta.y() == 0) {
    emit WheelTurnedAcross(delta.x(), at);
  } else {
    emit WheelTurned(delta.y(), at);
  }
  event->accept();
}

}  // namespace rungwise
