#include "ladder/diagram.h"

#include <algorithm>

#include "ladder/extent_canvas.h"

namespace ladder {

Diagram::Diagram(const Listing& listing, std::vector<ElementBox>* table)
    : listing_(listing) {
  LayoutPass pass(listing, table);
  ExtentCanvas extents;
  LayoutPass::PrepareCanvas(extents);
  const size_t lines = listing.size();
  checkpoints_.reserve(lines / kStretchLines + 1);
  for (size_t begin = 0; begin < lines; begin += kStretchLines) {
    Checkpoint& checkpoint = checkpoints_.emplace_back();
    checkpoint.begin = begin;
    checkpoint.start = pass.state();
    extents.BeginStretch();
    try {
      pass.Run(extents, begin, std::min(lines, begin + kStretchLines));
    } catch (const LayoutError& error) {
      error_ = error;
    }
    checkpoint.top = extents.top();
    checkpoint.bottom = extents.bottom();
    if (error_) break;
  }
  checkpoints_.shrink_to_fit();
  count_ = pass.state().count;
  last_entry_ = pass.state().last_entry;
  bottom_ = extents.diagram_bottom();
}

void Diagram::Draw(Canvas& canvas, std::vector<ElementBox>* table, int top,
                   int bottom) const {
  LayoutPass pass(listing_, table, /*write_table=*/false);
  const size_t lines = listing_.size();
  for (const Checkpoint& checkpoint : checkpoints_) {
    if (checkpoint.bottom < top || checkpoint.top > bottom) continue;
    pass.state() = checkpoint.start;
    try {
      pass.Run(canvas, checkpoint.begin,
               std::min(lines, checkpoint.begin + kStretchLines));
    } catch (const LayoutError&) {
      return;  // the stretch that stops the pass is the last one
    }
  }
}

size_t Diagram::MemoryUsed() const {
  size_t bytes = checkpoints_.capacity() * sizeof(Checkpoint);
  for (const Checkpoint& checkpoint : checkpoints_) {
    bytes += checkpoint.start.rows.capacity() * sizeof(LayoutState::Row) +
             checkpoint.start.groups.capacity() * sizeof(LayoutState::Group);
  }
  return bytes;
}

}  // namespace ladder
