#include "ladder/window_model.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "ladder/layout.h"

namespace ladder {

WindowModel::WindowModel(WindowServices* services,
                         bool caption_follows_selection)
    : services_(services),
      caption_follows_selection_(caption_follows_selection) {}

void WindowModel::Redraw() {
  Canvas& canvas = services_->NewPicture();
  height_ = canvas.height();
  // The range does not depend on the position, so the position is settled
  // before the one pass, and the scroll bar given a position it already
  // shows.
  const std::optional<ScrollRange> range = ladder_.RangeFor(canvas.height());
  if (range) {
    range_ = *range;
    position_ = std::clamp(position_, range_.minimum, range_.maximum);
  }
  ladder_.DrawListing(canvas, position_);
  if (overlay_) overlay_(canvas, ladder_);
  services_->SetRange(range_.maximum, range_.minimum, range_.large_change);
}

bool WindowModel::LayOutMore(size_t lines) {
  if (ladder_.laid_out()) return true;
  const bool done = ladder_.LayOutMore(lines);
  if (height_ < 0) return done;
  if (const std::optional<ScrollRange> range = ladder_.RangeFor(height_)) {
    range_ = *range;
    services_->SetRange(range_.maximum, range_.minimum, range_.large_change);
  } else {
    Redraw();  // the pass stops at a line: the redraw tells it
  }
  return done;
}

void WindowModel::ScrollTo(int position) {
  if (SetPosition(position)) Redraw();
}

bool WindowModel::SetPosition(int position) {
  position = std::clamp(position, range_.minimum, range_.maximum);
  if (position == position_) return false;
  position_ = position;
  return true;
}

void WindowModel::SelectAt(MouseButton button, int x, int y) {
  const PressResult press = ladder_.SelectAt(button, x, DiagramY(y));
  if (!press.hit) return;
  Redraw();
  if (caption_follows_selection_) services_->SetCaption(press.line);
  services_->SetPanelText(0, press.box);
}

void WindowModel::ShowPointerAt(int x, int y) {
  services_->SetPanelText(1, LadderView::PointerText(x, DiagramY(y)));
}

int WindowModel::DiagramY(int y) const {
  return ClampCoordinate(int64_t{y} + int64_t{position_} * kScrollStep);
}

}  // namespace ladder
