// Stands in for the main window: the window model of the ladder with a
// picture drawn on whatever canvas the command wants, the scroll bar's
// range, the caption and the status panels.
#ifndef CLI_HEADLESS_WINDOW_H_
#define CLI_HEADLESS_WINDOW_H_

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ladder/canvas.h"
#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/window_model.h"
#include "ladder/window_services.h"

namespace cli {

class HeadlessWindow : public ladder::WindowServices {
 public:
  using CanvasFactory =
      std::function<std::unique_ptr<ladder::Canvas>(int width, int height)>;

  // A picture of `width` x `height` with the scroll bar at `scroll`, as far
  // as its range lets it go. `listing` must outlive the window; `basic`
  // keeps the caption fixed, as in the basic build.
  HeadlessWindow(const ladder::Listing* listing, int width, int height,
                 int scroll, bool basic, CanvasFactory make_canvas);

  // What the window's events run; each throws the ladder::LayoutError of a
  // pass that stops, the picture keeping what was drawn.
  // A resize: lays the listing out on a fresh picture.
  void Redraw() { model_.Redraw(); }
  // A left press at (x, y) on the picture.
  void Press(int x, int y) {
    model_.SelectAt(ladder::MouseButton::kLeft, x, y);
  }

  ladder::Canvas& NewPicture() override;
  void SetRange(int maximum, int minimum, int large_change) override;
  void SetCaption(std::string_view utf8) override;
  void SetPanelText(int panel, std::string_view utf8) override;

  const ladder::LadderView& ladder() const { return model_.ladder(); }
  ladder::LadderView& ladder() { return model_.ladder(); }
  // The picture of the last redraw; null before the first.
  ladder::Canvas* picture() const { return picture_.get(); }
  const std::string& caption() const { return caption_; }
  const std::string& panel(int i) const { return panels_.at(i); }
  // The maximum the last pass handed to the scroll bar, or nothing when the
  // last pass stopped.
  std::optional<int> maximum() const;
  // The scroll position drawn at, and the one asked for.
  int scroll() const { return model_.position(); }
  int asked_scroll() const { return asked_scroll_; }

 private:
  int width_;
  int height_;
  int asked_scroll_;
  CanvasFactory make_canvas_;
  std::unique_ptr<ladder::Canvas> picture_;
  std::string caption_ = ladder::kCaption;
  std::array<std::string, 2> panels_;
  int maximum_ = 0;
  // A pass has begun on the picture and not handed over its range.
  bool stopped_ = false;
  ladder::WindowModel model_;
};

using ladder::ErrorBoxText;

}  // namespace cli

#endif  // CLI_HEADLESS_WINDOW_H_
