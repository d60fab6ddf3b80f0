// The laid-out listing, kept between redraws. The listing never changes
// while it is shown, so one pass over it gives every redraw's table, count
// and range; a redraw then lays out again only the stretches of lines whose
// drawing meets the picture, each resumed from the state saved where the
// stretch begins.
#ifndef LADDER_DIAGRAM_H_
#define LADDER_DIAGRAM_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ladder/canvas.h"
#include "ladder/error.h"
#include "ladder/fit.h"
#include "ladder/layout.h"
#include "ladder/listing.h"
#include "ladder/stack_archive.h"

namespace ladder {

class Diagram {
 public:
  // Lays the whole listing out without drawing, writing `table`. The fixed
  // layout stands when its picture shows every text whole (see FitCheck);
  // otherwise the listing is laid out again making room (see Room).
  Diagram(const Listing& listing, std::vector<ElementBox>* table);

  // Draws every stretch whose drawing meets diagram rows [top, bottom] on
  // `canvas` (already holding the pass's pen and font). Lines past a line
  // that stops the pass are not drawn.
  void Draw(Canvas& canvas, std::vector<ElementBox>* table, int top,
            int bottom) const;

  int count() const { return count_; }
  int last_entry() const { return last_entry_; }
  // Largest y of the diagram's lines, circles and texts (plus 15).
  int bottom() const { return bottom_; }
  const std::optional<LayoutError>& error() const { return error_; }
  size_t MemoryUsed() const;

  // Whether the fixed layout showed every text whole.
  bool fits() const { return !room_.widen; }
  // How the lines are laid out: the fixed layout when it fits.
  const Room& room() const { return room_; }
  // The drawing's width: up to and including the right rail.
  int width() const { return room_.right_rail + 2; }

  static constexpr size_t kStretchLines = 128;

 private:
  // The start of a stretch of kStretchLines lines: the pass's state there,
  // and the rows the stretch's drawing reaches.
  // The state's open rows and groups are kept in the archives.
  struct Checkpoint {
    size_t begin = 0;
    LayoutState start;
    StackArchive<LayoutState::Row>::Saved rows;
    StackArchive<LayoutState::Group>::Saved groups;
    int top = 0;  // rows its drawing reaches, conservatively
    int bottom = 0;
  };

  // How far right a pass's lines and texts reach (texts as the pass
  // measures them).
  struct Reach {
    int line_right = 0;
    int text_right = 0;
  };
  // One pass over the listing with room_, keeping its checkpoints. With
  // `fit`, checks the picture as it goes and stops where it does not fit;
  // with `rail_entries`, measures how far right it reaches and collects the
  // entries that reach to the right rail.
  Reach Build(std::vector<ElementBox>* table, FitCheck* fit,
              std::vector<int>* rail_entries = nullptr);
  // The coil column that a pass with room_ asks for.
  int Measure(std::vector<ElementBox>* table) const;

  const Listing& listing_;
  Room room_;
  std::vector<Checkpoint> checkpoints_;
  StackArchive<LayoutState::Row> rows_;
  StackArchive<LayoutState::Group> groups_;
  int count_ = 0;
  int last_entry_ = 0;
  int bottom_ = 0;
  std::optional<LayoutError> error_;
};

}  // namespace ladder

#endif  // LADDER_DIAGRAM_H_
