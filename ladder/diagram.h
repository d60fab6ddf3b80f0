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
#include "ladder/layout.h"
#include "ladder/listing.h"
#include "ladder/stack_archive.h"

namespace ladder {

class Diagram {
 public:
  // Lays the whole listing out without drawing, writing `table`.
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

  const Listing& listing_;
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
