#include "ladder/window_model.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "ladder/error.h"
#include "ladder/layout.h"

namespace ladder {

WindowModel::WindowModel(WindowServices* services,
                         bool caption_follows_selection)
    : services_(services),
      caption_follows_selection_(caption_follows_selection) {}

void WindowModel::Redraw() {
  plain_picture_ = false;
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
  // Across likewise, from the picture's width.
  across_range_ = ladder_.HorizontalRange(canvas.width(), scrolls_across_);
  across_ = std::clamp(across_, across_range_.minimum, across_range_.maximum);
  // The window may answer a range by resizing the picture, and so replace
  // the canvas: the ranges go once the drawing is done with it. What was
  // drawn before a line that stops the pass can be scrolled across too.
  try {
    ladder_.DrawListing(canvas, position_, across_);
  } catch (const LayoutError&) {
    // What was drawn before the line that stops the pass gets its marks.
    if (overlay_) overlay_(canvas, ladder_);
    services_->SetAcrossRange(across_range_.maximum,
                              across_range_.large_change);
    throw;
  }
  plain_picture_ = !(overlay_ && overlay_(canvas, ladder_));
  services_->SetAcrossRange(across_range_.maximum, across_range_.large_change);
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

void WindowModel::ScrollAcrossTo(int across) {
  across = std::clamp(across, across_range_.minimum, across_range_.maximum);
  if (across == across_) return;
  across_ = across;
  Redraw();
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

void WindowModel::SettleRange(int height) {
  if (const std::optional<ScrollRange> range = ladder_.RangeFor(height)) {
    range_ = *range;
  }
}

void WindowModel::SelectAt(MouseButton button, int x, int y) {
  const PressResult press = ladder_.SelectAt(button, DiagramX(x), DiagramY(y));
  if (!press.hit) return;
  if (!Remark()) Redraw();
  if (caption_follows_selection_) services_->SetCaption(press.line);
  services_->SetPanelText(0, press.box);
}

bool WindowModel::Remark() {
  if (!plain_picture_) return false;
  Canvas* canvas = services_->PictureDrawn();
  if (!canvas || !ladder_.Remark(*canvas, position_, across_)) return false;
  services_->PictureChanged();
  return true;
}

void WindowModel::SelectLine(int line, int position, int across) {
  const PressResult press = ladder_.SelectLine(line);
  if (!press.hit) return;
  SetPosition(position);
  across_ = std::clamp(across, across_range_.minimum, across_range_.maximum);
  // A line in the picture shown is marked on it, as a press marks.
  if (!Remark()) Redraw();
  if (caption_follows_selection_) services_->SetCaption(press.line);
  services_->SetPanelText(0, press.box);
}

void WindowModel::ShowPointerAt(int x, int y) {
  services_->SetPanelText(1, LadderView::PointerText(DiagramX(x), DiagramY(y)));
}

int WindowModel::DiagramY(int y) const {
  return ClampCoordinate(int64_t{y} + int64_t{position_} * kScrollStep);
}

int WindowModel::DiagramX(int x) const {
  return ClampCoordinate(int64_t{x} + int64_t{across_} * kScrollStep);
}

}  // namespace ladder
