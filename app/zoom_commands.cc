// Zoom in ladderview: the diagram drawn at a scale from 25% to 400%, by the
// View menu's keys, Ctrl+wheel and Fit width. The scales are decided below
// the window; the window converts the pointer's points.
#include <QCoreApplication>
#include <QCursor>
#include <QScrollBar>
#include <cmath>

#include "app/error_box.h"
#include "app/frm_main.h"
#include "app/image_control.h"
#include "ladder/zoom.h"

namespace rungwise {
namespace {

constexpr int kNotch = 120;

}  // namespace

QPoint TFrmMain::Unzoomed(QPoint at) const {
  if (zoom_ == 1.0) return at;
  return QPoint(static_cast<int>(std::floor(at.x() / zoom_)),
                static_cast<int>(std::floor(at.y() / zoom_)));
}

int TFrmMain::PictureRows() const {
  return static_cast<int>(std::ceil(Image1_->height() / zoom_));
}

int TFrmMain::PictureColumns() const {
  return static_cast<int>(std::ceil(Image1_->width() / zoom_));
}

void TFrmMain::ShowPointerAt(QPoint at) {
  const QPoint point = Unzoomed(at);
  model_.ShowPointerAt(point.x(), point.y());
}

void TFrmMain::SetZoom(double zoom, QPoint anchor) {
  if (!Viewer()) return;
  zoom = std::clamp(zoom, ladder::kLeastZoom, ladder::kMostZoom);
  ReportingErrors([&] {
    const QPoint before = Unzoomed(anchor);
    const int x = model_.DiagramX(before.x());
    const int y = model_.DiagramY(before.y());
    zoom_ = zoom;
    model_.set_scrolls_across(zoom_ > 1.0);
    // The ranges change with the part of the diagram the picture holds.
    Redraw();
    // The point under the anchor stays there, as near as steps of the
    // scroll bars come.
    const QPoint after = Unzoomed(anchor);
    const auto steps = [](int diagram, int picture) {
      return static_cast<int>(std::lround(
          static_cast<double>(diagram - picture) / ladder::kScrollStep));
    };
    ScrollBar1_->setValue(steps(y, after.y()));
    ScrollBar2_->setValue(steps(x, after.x()));
    if (const QPoint at = Image1_->mapFromGlobal(QCursor::pos());
        Image1_->rect().contains(at)) {
      ShowPointerAt(at);
    }
    Tell(QCoreApplication::translate("TFrmMain", "zoom %1%")
             .arg(std::lround(zoom_ * 100)));
  });
}

void TFrmMain::ZoomIn1Click() { SetZoom(ladder::ZoomIn(zoom_), QPoint(0, 0)); }

void TFrmMain::ZoomOut1Click() {
  SetZoom(ladder::ZoomOut(zoom_), QPoint(0, 0));
}

void TFrmMain::ZoomReset1Click() { SetZoom(1.0, QPoint(0, 0)); }

void TFrmMain::FitWidth1Click() {
  if (!Viewer()) return;
  ReportingErrors([this] {
    const int width = model_.ladder().Size().width;
    SetZoom(ladder::FitWidth(width, Image1_->width()), QPoint(0, 0));
  });
}

void TFrmMain::Image1MouseWheelZoom(int angle, QPoint at) {
  if (!Viewer()) return;
  wheel_angle_zoom_ += angle;
  const int notches = wheel_angle_zoom_ / kNotch;
  wheel_angle_zoom_ -= notches * kNotch;
  double zoom = zoom_;
  for (int i = 0; i < std::abs(notches); ++i) {
    zoom = notches > 0 ? ladder::ZoomIn(zoom) : ladder::ZoomOut(zoom);
  }
  if (zoom != zoom_) SetZoom(zoom, at);
}

}  // namespace rungwise
