// The ladder shown in a window: the listing, the element box table of the
// last pass, the selection, and the drawing and hit test the window's
// events run. What a press changes is returned to the window model
// (ladder/window_model.h), which shows it.
#ifndef LADDER_LADDER_VIEW_H_
#define LADDER_LADDER_VIEW_H_

#include <array>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ladder/canvas.h"
#include "ladder/error.h"
#include "ladder/fit.h"
#include "ladder/layout.h"
#include "ladder/listing.h"
#include "ladder/selection.h"

namespace ladder {

enum class MouseButton { kLeft, kRight, kMiddle };

// Scroll range handed to the window after a complete pass.
struct ScrollRange {
  int maximum = 0;
  int minimum = 0;
  int large_change = 1;
  friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};

// One scroll step moves the picture by this many pixels, down or across.
inline constexpr int kScrollStep = 20;

// The whole drawing: both rails and every rung.
struct DiagramSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const DiagramSize&, const DiagramSize&) = default;
};

// What a press changed.
struct PressResult {
  // A left press met an entry: the selection changed, and the picture must
  // be drawn again to mark it.
  bool hit = false;
  Selection selection;
  std::string line;  // the first selected line, UTF-8
  std::string box;   // its box, as status panel 0 shows it
  friend bool operator==(const PressResult&, const PressResult&) = default;
};

// The rectangles that mark a selection, drawn over the diagram in
// exclusive-or mode: drawn a second time, they take themselves off.
struct SelectionMarks {
  struct Mark {
    Color brush;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  std::array<Mark, 2> marks{};
  int count = 0;
  friend bool operator==(const SelectionMarks&,
                         const SelectionMarks&) = default;
};

class Diagram;
class LadderView;

// The element box table as the whole pass leaves it: entry i belongs to
// listing line i; at least 2001 entries, zeros past the listing.
class BoxTable {
 public:
  size_t size() const;
  ElementBox operator[](size_t i) const;
  // Same size, same boxes.
  friend bool operator==(const BoxTable& a, const BoxTable& b);

 private:
  friend class LadderView;
  explicit BoxTable(const LadderView* view) : view_(view) {}
  const LadderView* view_;
};

class LadderView {
 public:
  LadderView();
  ~LadderView();
  LadderView(const LadderView&) = delete;
  LadderView& operator=(const LadderView&) = delete;

  // The listing stays the caller's and must outlive its use here; null
  // stands for an empty listing. `room`, when valid, gives PlanRoom's answer
  // for the listing, perhaps still being worked out elsewhere: the layout
  // waits for it rather than deciding again.
  void SetListing(const Listing* listing, std::shared_future<Room> room = {});
  const Listing* listing() const { return listing_; }

  // Draws the whole diagram on a fresh canvas, scrolled up by `scroll`
  // steps and left by `across` steps: rails, every line, then the selection
  // mark. Throws LayoutError at a line it cannot draw, keeping what was
  // drawn.
  void DrawListing(Canvas& canvas, int scroll = 0, int across = 0);
  void DrawSelectionMark(Canvas& canvas);
  // Marks the selection anew on the canvas of the last DrawListing, leaving
  // the picture a new DrawListing would draw: the marks drawn last come off
  // and the selection's go on. Only a drawing that was complete, at
  // `scroll` and `across`, on a canvas of this size, with nothing it showed
  // changed since, can be marked anew; false, with nothing drawn, else.
  bool Remark(Canvas& canvas, int scroll, int across);

  // The range the scroll bar needs to reach the end of the diagram in a
  // picture `height` pixels high; nothing when the pass stops at a line.
  // Lays the listing out when it is not yet; laid out on demand, the range
  // over what is laid out so far.
  std::optional<ScrollRange> RangeFor(int height);
  // The range of the horizontal scroll bar for a picture `picture_width`
  // wide: to the right rail of a diagram that made room; a diagram that
  // fits the fixed layout never scrolls across.
  // With `any_diagram`, one that fits scrolls to its right rail too (a
  // picture that shows it enlarged).
  ScrollRange HorizontalRange(int picture_width, bool any_diagram = false);
  // The size of the whole drawing, from the origin.
  DiagramSize Size();
  // The cells of the texts the drawing shows between diagram rows `top` and
  // `bottom` (and perhaps a few more), blank ones left out: what marks drawn
  // over the diagram keep clear of.
  std::vector<FitCheck::Cell> TextCells(int top, int bottom);
  // Whether the fixed layout shows every text whole.
  bool fits();

  // Selects every entry that meets the rectangle; returns first or -1.
  int HitTest(int x1, int y1, int x2, int y2);
  // A press at a diagram point: a left press selects what it meets.
  PressResult SelectAt(MouseButton button, int x, int y);
  // Selects the element of `line` as a press on it would. Lines the last
  // pass did not lay out are no hit.
  PressResult SelectLine(int line);

  BoxTable table() const { return BoxTable(this); }
  // Lines laid out so far; all of them, or those before the line that
  // stops the pass, once laid_out().
  int count() const;
  Selection selection() const { return selection_; }
  // The range handed over by the last complete pass.
  ScrollRange last_range() const { return last_range_; }
  // The right rail's column in the last drawing: moved right of a diagram
  // that made room.
  int right_rail() const { return right_rail_; }

  // On (the default), the listing is laid out once and a redraw draws only
  // what meets the picture; off, every redraw runs the whole pass on the
  // canvas. Both give the same picture, table and texts.
  void set_cached(bool cached) {
    cached_ = cached;
    drawn_.complete = false;
  }

  // On, a redraw lays out only as far as its picture needs, and the range
  // covers what is laid out so far; LayOutMore lays out the rest. Off (the
  // default), the first redraw lays out the whole listing. Pictures, boxes
  // and hits are the same either way.
  void set_layout_on_demand(bool on) {
    on_demand_ = on;
    drawn_.complete = false;
  }
  // Lays out at least `lines` more lines; true once all are laid out.
  bool LayOutMore(size_t lines);
  bool laid_out() const;

  // Heap bytes held for the listing: the listing, the table and the layout.
  size_t MemoryUsed() const;

  static std::string BoxText(const ElementBox& box);
  static std::string PointerText(int x, int y);

 private:
  // What the drawing needs before it starts.
  struct Extent {
    int bottom = 0;  // of the diagram's lines, circles and texts
    int count = 0;   // lines the pass finishes
    std::optional<LayoutError> error;  // where it stops, if it does
    Room room;                         // how the lines are laid out
  };

  friend class BoxTable;
  Diagram& EnsureDiagram();
  // From the laid-out diagram (laid out on demand as far as a picture down
  // to row `last_row` needs), or, for the whole pass, from a pass of its
  // own over a canvas that only measures. Nothing of the diagram serves the
  // whole pass, so the two can be checked against each other.
  Extent Measure(std::optional<int> last_row = std::nullopt);
  // The row to measure to for what is laid out so far: all of it, unless
  // laid out on demand.
  std::optional<int> SoFar() const;
  int RungOf(int entry);
  ElementBox BoxAt(size_t i) const;
  SelectionMarks MarksOf(Selection selection);
  static void DrawMarks(Canvas& canvas, const SelectionMarks& marks);
  static void SetOrigin(Canvas& canvas, int scroll, int across);
  // The right rail of a listing of sections laid out with `room`: each
  // section's in its own column, joined across where they change, over
  // diagram rows [top, bottom]; `laid_out` lines are.
  void DrawSectionRails(Canvas& canvas, const Room& room,
                        const Sections& sections, int laid_out, int top,
                        int bottom, int rail_end) const;
  // Where section k's rail begins.
  int SectionTop(const Sections& sections, size_t k) const;

  // The last DrawListing: where it drew, on what size of canvas, and the
  // marks it drew there.
  struct Drawn {
    bool complete = false;
    int scroll = 0;
    int across = 0;
    int width = 0;
    int height = 0;
    SelectionMarks marks;
  };

  bool cached_ = true;
  std::shared_future<Room> planned_room_;
  bool on_demand_ = false;
  const Listing* listing_ = nullptr;
  std::unique_ptr<Diagram> diagram_;
  // The rung of the last element marked, so a redraw does not search again.
  int rung_of_entry_ = -1;
  int rung_ = -1;
  // The selection's union box, found once per selection.
  Selection union_of_;
  ElementBox union_;
  std::vector<ElementBox> table_;  // written only by the whole pass
  int count_ = 0;
  Selection selection_;
  Drawn drawn_;
  ScrollRange last_range_;
  int right_rail_ = kRightRail;
};

}  // namespace ladder

#endif  // LADDER_LADDER_VIEW_H_
