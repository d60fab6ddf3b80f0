#include "cli/headless_window.h"

#include <utility>

namespace cli {

HeadlessWindow::HeadlessWindow(const ladder::Listing* listing, int width,
                               int height, int scroll, bool basic,
                               CanvasFactory make_canvas)
    : width_(width),
      height_(height),
      asked_scroll_(scroll),
      make_canvas_(std::move(make_canvas)),
      model_(this, /*caption_follows_selection=*/!basic) {
  model_.SetListing(listing);
  // Clamped to the range the diagram needs, not to the one the scroll bar
  // starts with (0 to 100), which a long listing scrolls past.
  model_.SettleRange(height);
  model_.SetPosition(scroll);
}

ladder::Canvas& HeadlessWindow::NewPicture() {
  picture_ = make_canvas_(width_, height_);
  stopped_ = true;
  return *picture_;
}

void HeadlessWindow::SetRange(int maximum, int /*minimum*/,
                              int /*large_change*/) {
  maximum_ = maximum;
  stopped_ = false;
}

void HeadlessWindow::SetCaption(std::string_view utf8) {
  caption_.assign(utf8);
}

void HeadlessWindow::SetPanelText(int panel, std::string_view utf8) {
  panels_.at(panel).assign(utf8);
}

std::optional<int> HeadlessWindow::maximum() const {
  if (stopped_) return std::nullopt;
  return maximum_;
}

}  // namespace cli
