// The window around a ladder, without the toolkit: the picture, the scroll
// bar's range and position, the caption and the status panels, and the
// handlers of the events that change them. The main window and the
// command-line tool both drive this one model, so what the tool reports is
// what the window does.
#ifndef LADDER_WINDOW_MODEL_H_
#define LADDER_WINDOW_MODEL_H_

#include <functional>
#include <utility>

#include "ladder/canvas.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/window_services.h"

namespace ladder {

// The caption until a press puts a listing line there.
inline constexpr char kCaption[] = "PLC IDE";

class WindowModel {
 public:
  // `services` must outlive the model. `caption_follows_selection` is off in
  // the basic build, whose caption never changes.
  WindowModel(WindowServices* services, bool caption_follows_selection);

  // The listing stays the caller's and must outlive its use here; null
  // stands for an empty listing. A listing is shown from its top. For
  // `room`, see LadderView::SetListing.
  void SetListing(const Listing* listing, std::shared_future<Room> room = {}) {
    ladder_.SetListing(listing, std::move(room));
    position_ = 0;
    across_ = 0;
  }

  const LadderView& ladder() const { return ladder_; }
  LadderView& ladder() { return ladder_; }

  // Drawn over every pass, after the selection mark, on the pass's canvas
  // with its origin (over a pass that stops, over what it drew before the
  // line that stops it): marks a caller adds to the diagram. Returns
  // whether it drew anything: a picture drawn over is drawn again whole to
  // mark a new selection.
  using Overlay = std::function<bool(Canvas& canvas, const LadderView& ladder)>;
  void set_overlay(Overlay overlay) { overlay_ = std::move(overlay); }
  // On, the picture scrolls across any diagram wider than it, also one that
  // fits the fixed layout (which a picture at its design size shows whole):
  // for a picture that shows the diagram enlarged.
  void set_scrolls_across(bool on) { scrolls_across_ = on; }
  // What the overlay draws changed: the picture shown is not the one a
  // redraw would draw, so a selection redraws it whole.
  void OverlayChanged() { plain_picture_ = false; }
  // The scroll bar's range as the window last got it (before the first
  // complete pass, the range the window starts with) and its position.
  ScrollRange range() const { return range_; }
  int position() const { return position_; }
  // The same across: the horizontal scroll bar's range (its maximum 0 when
  // the diagram needs none) and position.
  ScrollRange across_range() const { return across_range_; }
  int across() const { return across_; }

  // Draws the listing once on a new picture. A complete pass first settles
  // the range for the picture's height, clamping the position into it, and
  // hands the window that range after drawing. A pass that stops throws its
  // LayoutError; the picture keeps what was drawn and the range stays.
  void Redraw();
  // The scroll bar moved: draws at `position` (clamped into the range)
  // unless the picture shows it already.
  void ScrollTo(int position);
  // Moves the position (clamped into the range) for the next redraw to
  // draw at; returns whether it changed.
  bool SetPosition(int position);
  // Takes the diagram's range for a picture `height` pixels high before a
  // pass has handed it over, laying out as far as that needs, so that a
  // position set next is clamped to it rather than to the range the window
  // starts with; a pass that stops leaves the range as it is.
  void SettleRange(int height);
  // The horizontal scroll bar moved: draws at `across` steps (clamped into
  // its range) unless the picture shows it already.
  void ScrollAcrossTo(int across);

  // For a ladder laid out on demand: lays out at least `lines` more lines
  // and hands the window the range grown with them. Once the layout reaches
  // a line that stops the pass, the picture is drawn again, which throws
  // its error. True once all is laid out.
  bool LayOutMore(size_t lines);

  // A press at picture point (x, y): when it hits an entry, the picture is
  // drawn again with its marks, then the caption and panel 0 show it.
  // Throws what the redraw throws, leaving the texts as they were. Where
  // the window keeps the picture the last complete pass drew, the marks
  // are changed on it instead, which gives the same picture.
  void SelectAt(MouseButton button, int x, int y);
  // Scrolls to `position` and `across` (clamped into their ranges), then
  // selects `line` as a press on its element would.
  void SelectLine(int line, int position, int across = 0);
  void ShowPointerAt(int x, int y);

  // Picture y to diagram y: the picture shows the diagram scrolled up by
  // the position's steps; and x to x, scrolled left by the steps across.
  int DiagramY(int y) const;
  int DiagramX(int x) const;

 private:
  // Changes the marks on the picture kept, as a redraw would draw them;
  // false when there is none to change them on.
  bool Remark();

  WindowServices* services_;
  bool caption_follows_selection_;
  LadderView ladder_;
  Overlay overlay_;
  // The last picture was a complete pass with nothing drawn over it.
  bool plain_picture_ = false;
  bool scrolls_across_ = false;
  ScrollRange range_{.maximum = 100, .minimum = 0, .large_change = 1};
  int position_ = 0;
  int height_ = -1;  // of the last picture; -1 before the first
  ScrollRange across_range_{.maximum = 0, .minimum = 0, .large_change = 1};
  int across_ = 0;
};

}  // namespace ladder

#endif  // LADDER_WINDOW_MODEL_H_
