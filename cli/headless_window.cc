#include "cli/headless_window.h"

#include <cstdint>
#include <utility>

#include "ladder/layout.h"

namespace cli {

HeadlessWindow::HeadlessWindow(const ladder::Listing* listing, int width,
                               int height, int scroll, bool basic,
                               CanvasFactory make_canvas)
    : width_(width),
      height_(height),
      scroll_(scroll),
      make_canvas_(std::move(make_canvas)),
      ladder_(this, /*caption_follows_selection=*/!basic) {
  ladder_.SetListing(listing);
}

void HeadlessWindow::Redraw() {
  picture_ = make_canvas_(width_, height_);
  stopped_ = true;
  ladder_.DrawListing(*picture_, scroll_);
  stopped_ = false;
}

void HeadlessWindow::SetRange(int maximum, int /*minimum*/,
                              int /*large_change*/) {
  maximum_ = maximum;
}

void HeadlessWindow::SetCaption(std::string_view utf8) {
  caption_.assign(utf8);
}

void HeadlessWindow::SetPanelText(int panel, std::string_view utf8) {
  panels_.at(panel).assign(utf8);
}

void HeadlessWindow::Press(int x, int y) {
  // The picture shows the diagram from row scroll * step down.
  const int64_t diagram_y = int64_t{y} + int64_t{scroll_} * ladder::kScrollStep;
  ladder_.SelectAt(ladder::MouseButton::kLeft, x,
                   ladder::ClampCoordinate(diagram_y));
}

std::optional<int> HeadlessWindow::maximum() const {
  if (stopped_) return std::nullopt;
  return maximum_;
}

}  // namespace cli
