#include "raster/painter_canvas.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "raster/font_map.h"

namespace raster {
namespace {

QColor ToQColor(ladder::Color color) {
  return QColor(color.r, color.g, color.b);
}

// Points at 96 dots per inch, rounded to whole pixels as the picture does.
int PointsToPixels(int points) {
  const int64_t pixels = (int64_t{points} * 4 + 1) / 3;
  return static_cast<int>(std::clamp<int64_t>(pixels, 1, 2048));
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter* painter, int width, int height)
    : Canvas(width, height),
      painter_(painter),
      visible_top_(0),
      visible_bottom_(height) {}

bool PainterCanvas::Visible(int y1, int y2) const {
  if (y1 > y2) std::swap(y1, y2);
  return y2 >= visible_top_ && y1 < visible_bottom_;
}

bool PainterCanvas::VisibleAcross(int x1, int x2) const {
  if (!columns_cut_) return true;
  if (x1 > x2) std::swap(x1, x2);
  return x2 >= visible_left_ && x1 < visible_right_;
}

void PainterCanvas::DoLine(int x1, int y1, int x2, int y2) {
  if ((x1 == x2 && y1 == y2) || !Visible(y1 - pen().width, y2 + pen().width) ||
      !VisibleAcross(x1 - pen().width, x2 + pen().width)) {
    return;
  }
  // The pen covers `width` pixels across the line, starting width / 2
  // before it, as on the picture.
  const int width = std::max(1, pen().width);
  const double across = width / 2.0 - width / 2;
  QPen stroke(ToQColor(pen().color));
  stroke.setWidthF(width);
  stroke.setCapStyle(Qt::FlatCap);
  painter_->setPen(stroke);
  painter_->setBrush(Qt::NoBrush);
  if (y1 == y2) {
    const double y = y1 + across;
    painter_->drawLine(QPointF(std::min(x1, x2 + 1), y),
                       QPointF(std::max(x1, x2 + 1), y));
  } else if (x1 == x2) {
    const double x = x1 + across;
    painter_->drawLine(QPointF(x, std::min(y1, y2 + 1)),
                       QPointF(x, std::max(y1, y2 + 1)));
  } else {
    painter_->drawLine(QPointF(x1 + 0.5, y1 + 0.5),
                       QPointF(x2 + 0.5, y2 + 0.5));
  }
}

void PainterCanvas::DoText(int x, int y, std::string_view utf8) {
  // A text belongs to the page its top lies on and is drawn whole there,
  // past the page's clip, so that none is cut or found twice.
  if (utf8.empty() || y < visible_top_ || y >= visible_bottom_) return;
  QFont font(MapFontFace(this->font().face));
  font.setPixelSize(PointsToPixels(this->font().size));
  const QString text =
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const QFontMetrics metrics(font);
  if (!VisibleAcross(x, x + metrics.horizontalAdvance(text))) return;
  painter_->save();
  if (columns_cut_) {
    // Cut at the page's columns only, so that it still runs past its rows.
    painter_->setClipRect(
        QRectF(visible_left_, y - 1e6, visible_right_ - visible_left_, 2e6),
        Qt::ReplaceClip);
  } else {
    painter_->setClipping(false);
  }
  painter_->fillRect(
      QRectF(x, y, metrics.horizontalAdvance(text), metrics.height()),
      ToQColor(brush()));
  // Blank cells (the END mark's) need no text.
  if (!text.trimmed().isEmpty()) {
    painter_->setFont(font);
    painter_->setPen(ToQColor(this->font().color));
    painter_->drawText(QPointF(x, y + metrics.ascent()), text);
  }
  painter_->restore();
}

void PainterCanvas::UseOutline() {
  QPen outline(ToQColor(pen().color));
  outline.setWidthF(1);
  painter_->setPen(outline);
  painter_->setBrush(ToQColor(brush()));
}

void PainterCanvas::DoEllipse(int x1, int y1, int x2, int y2) {
  if (x1 >= x2 || y1 >= y2 || !Visible(y1, y2 - 1) ||
      !VisibleAcross(x1, x2 - 1)) {
    return;
  }
  UseOutline();
  painter_->drawEllipse(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
}

void PainterCanvas::DoRectangle(int x1, int y1, int x2, int y2) {
  if (x1 >= x2 || y1 >= y2 || !Visible(y1, y2 - 1) ||
      !VisibleAcross(x1, x2 - 1)) {
    return;
  }
  UseOutline();
  painter_->drawRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
}

}  // namespace raster
