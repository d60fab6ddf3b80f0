// The laid-out listing, kept between redraws. The listing never changes
// while it is shown, so it is laid out once, stretch by stretch (the fixed
// layout stands when its picture shows every text whole, see FitCheck;
// otherwise the listing is laid out again making room, see Room); a redraw
// then lays out again only the stretches of lines whose drawing meets the
// picture, each resumed from the state saved where the stretch begins. No table
// of boxes is kept: a stretch's boxes are laid out again when asked for, and
// the few stretches last used are kept.
#ifndef LADDER_DIAGRAM_H_
#define LADDER_DIAGRAM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ladder/canvas.h"
#include "ladder/error.h"
#include "ladder/extent_canvas.h"
#include "ladder/fit.h"
#include "ladder/layout.h"
#include "ladder/listing.h"
#include "ladder/room_plan.h"
#include "ladder/selection.h"
#include "ladder/stack_archive.h"

namespace ladder {

class Diagram {
 public:
  // A listing of at least eight times `piece_lines` lines has its layout
  // decided before any of it is laid out (see PlanRoom).
  explicit Diagram(const Listing& listing,
                   size_t piece_lines = kRoomPieceLines);
  // Laid out as `decided`, PlanRoom's answer for the listing.
  Diagram(const Listing& listing, const Room& decided);
  ~Diagram();
  Diagram(const Diagram&) = delete;
  Diagram& operator=(const Diagram&) = delete;

  // Lays out at least `lines` more lines (whole stretches); true once the
  // whole listing, or the part before a line that stops the pass, is laid
  // out.
  bool LayOutMore(size_t lines);
  void LayOutAll() { LayOutMore(SIZE_MAX); }
  bool complete() const { return complete_; }

  // Lays out until no later line draws anything or has a box at or above
  // diagram row `row`. Whether the fixed layout stands is known only once
  // the whole of it is laid out, or a text it hides is found: until then,
  // that is how far it lays out.
  void LayOutTo(int row);

  // Whether the fixed layout showed every text whole; final once complete.
  bool fits() const { return !room_.widen; }
  // How the lines are laid out: the fixed layout when it fits.
  const Room& room() const { return room_; }
  // The drawing's width: up to and including the right rail.
  int width() const { return room_.right_rail + 2; }

  // Draws every stretch whose drawing meets diagram rows [top, bottom] on
  // `canvas` (already holding the pass's pen and font), laying out first as
  // far as they need. Lines past a line that stops the pass are not drawn.
  void Draw(Canvas& canvas, int top, int bottom);

  // The box of entry i as the whole pass leaves it (zeros for lines it
  // never reaches), laying out as far as that needs.
  ElementBox Box(int i);

  // The lowest and highest entry whose box meets the rectangle (bounds
  // inclusive, x1 <= x2, y1 <= y2) as the whole pass leaves the boxes, or
  // -1, -1. Lays out as far as the answer needs.
  Selection Find(int x1, int y1, int x2, int y2);

  // So far; final once complete().
  int count() const { return count_; }
  int last_entry() const { return last_entry_; }
  // Largest y of the diagram's lines, circles and texts (plus 15).
  int bottom() const { return bottom_; }
  const std::optional<LayoutError>& error() const { return error_; }
  size_t MemoryUsed() const;

  static constexpr size_t kStretchLines = 128;

 private:
  // The start of a stretch of kStretchLines lines: the pass's state there
  // (its open rows and groups kept in the archives), the rows the stretch's
  // drawing reaches and those its boxes span.
  struct Checkpoint {
    size_t begin = 0;
    LayoutState start;
    StackArchive<LayoutState::Row>::Saved rows;
    StackArchive<LayoutState::Group>::Saved groups;
    int floor = 0;  // the floor of `start` less kReachAboveFloor
    int top = 0;    // rows its drawing reaches, conservatively
    int bottom = 0;
    int box_top = INT32_MAX;  // rows its boxes span, all-zero boxes left out
    int box_bottom = INT32_MIN;
    // Lines that draw nothing (blank lines, END) leave all-zero boxes,
    // which only a rectangle around (0, 0) meets.
    bool has_zero_box = false;
    // A rung start of the stretch whose rung is still open at its end, and
    // the bottom later lines give its entry; -1 when none.
    int tail_rung = -1;
    int tail_bottom = 0;
  };
  Diagram(const Listing& listing, std::optional<Room> decided);

  struct CachedBoxes {
    size_t stretch = SIZE_MAX;
    uint64_t used = 0;
    std::vector<ElementBox> boxes;
  };
  class WindowSink;

  void LayOutStretch();
  // FloorOf the frontier's state. Costs the rows and groups changed since
  // the last checkpoint: the floors of those below are kept.
  int FrontierFloor();
  // The fixed layout hides a text: decides the columns of the layout that
  // makes room and starts over with it.
  void MakeRoom();
  // Starts the layout over from line 0 with room_.
  void Restart();
  // Puts the pass's state at the start of stretch k.
  void Restore(size_t k, LayoutState* state) const;
  // A later line set the bottom of entry `entry` of an earlier stretch.
  void FinishRungStart(int entry, int bottom);
  // The pass that lays stretches out again, its state put at the start of
  // stretch k with `boxes` as its sink. Once a stretch has run through, the
  // caller says so with ReplayRanThrough, and the next stretch then goes on
  // from there: restoring a state costs its nesting depth.
  LayoutPass& ReplayFrom(size_t k, std::vector<ElementBox>* boxes);
  void ReplayRanThrough(size_t k) { replay_at_ = k + 1; }
  // The boxes of stretch k, laid out again unless kept.
  const std::vector<ElementBox>& StretchBoxes(size_t k);
  // Keeps `boxes` (swapped out) as those of stretch k.
  const std::vector<ElementBox>& Keep(size_t k, std::vector<ElementBox>* boxes);
  size_t StretchEnd(size_t k) const;
  // Stretches [first, last] that may meet rows [top, bottom] by drawing
  // (`boxes` false) or by their boxes; first > last when none.
  void Candidates(int top, int bottom, bool boxes, size_t* first, size_t* last);
  // Lays out until entry `entry` is final: laid out, and, if it is the
  // rung start of an open rung, its rung ended.
  void Finish(int entry);
  bool Meets(const ElementBox& box, int x1, int y1, int x2, int y2) const {
    return x2 >= box.left && x1 <= box.right && y2 >= box.top &&
           y1 <= box.bottom;
  }
  int FirstHitIn(size_t k, int x1, int y1, int x2, int y2);
  int LastHitIn(size_t k, int x1, int y1, int x2, int y2);

  const Listing& listing_;
  Room room_;
  FitCheck fit_;  // of the fixed layout, as it is laid out
  // The fixed layout is being laid out and checked: whether it stands is
  // not decided yet.
  bool checking_ = true;
  std::vector<Checkpoint> checkpoints_;
  StackArchive<LayoutState::Row> rows_;
  StackArchive<LayoutState::Group> groups_;
  // Running maxima of the checkpoints' bottoms, for binary search.
  std::vector<int> drawn_bottoms_;
  std::vector<int> box_bottoms_;

  // The pass that lays the listing out, stretch after stretch.
  std::unique_ptr<WindowSink> frontier_boxes_;
  std::unique_ptr<LayoutPass> frontier_;
  std::unique_ptr<ExtentCanvas> extents_;
  // The least wire of the frontier's rows, and of its groups' branch
  // points, up to and including each one.
  std::vector<int> row_floors_;
  std::vector<int> group_floors_;
  size_t next_ = 0;  // first line not laid out
  bool complete_ = false;

  // The pass that draws pictures and lays stretches out again, and the
  // stretch its state is at the start of (SIZE_MAX when none is known).
  std::unique_ptr<WindowSink> replay_boxes_;
  std::unique_ptr<LayoutPass> replay_;
  size_t replay_at_ = SIZE_MAX;

  std::vector<CachedBoxes> cache_;
  uint64_t uses_ = 0;
  std::vector<ElementBox> scratch_;
  // Running maxima from this stretch on wait for a rung start's new bottom.
  size_t stale_from_ = SIZE_MAX;

  int count_ = 0;
  int last_entry_ = 0;
  int bottom_ = 0;
  std::optional<LayoutError> error_;
};

}  // namespace ladder

#endif  // LADDER_DIAGRAM_H_
