// Stands in for the main window: the picture the ladder is drawn on, the
// scroll bar's range, the caption and the status panel, as the services the
// ladder asks of a window.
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
#include "ladder/window_services.h"

namespace cli {

class HeadlessWindow : public ladder::WindowServices {
 public:
  using CanvasFactory =
      std::function<std::unique_ptr<ladder::Canvas>(int width, int height)>;

  // A picture of `width` x `height` scrolled down by `scroll` steps.
  // `listing` must outlive the window; `basic` keeps the caption fixed, as
  // in the basic build.
  HeadlessWindow(const ladder::Listing* listing, int width, int height,
                 int scroll, bool basic, CanvasFactory make_canvas);

  // Lays the listing out on a fresh picture. A pass that stops throws its
  // ladder::LayoutError; the picture keeps what was drawn.
  void Redraw() override;
  void SetRange(int maximum, int minimum, int large_change) override;
  void SetCaption(std::string_view utf8) override;
  void SetPanelText(int panel, std::string_view utf8) override;

  // A left press at (x, y) on the picture. Throws what the redraw throws.
  void Press(int x, int y);

  const ladder::LadderView& ladder() const { return ladder_; }
  // The picture of the last redraw; null before the first.
  ladder::Canvas* picture() const { return picture_.get(); }
  const std::string& caption() const { return caption_; }
  const std::string& panel(int i) const { return panels_.at(i); }
  // The maximum the last pass handed to the scroll bar, or nothing when the
  // last pass stopped.
  std::optional<int> maximum() const;

 private:
  int width_;
  int height_;
  int scroll_;
  CanvasFactory make_canvas_;
  std::unique_ptr<ladder::Canvas> picture_;
  std::string caption_ = "PLC IDE";
  std::array<std::string, 2> panels_;
  int maximum_ = 0;
  bool stopped_ = false;
  ladder::LadderView ladder_;
};

using ladder::ErrorBoxText;

}  // namespace cli

#endif  // CLI_HEADLESS_WINDOW_H_
