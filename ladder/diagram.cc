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
    LayoutState& state = pass.state();
    checkpoint.rows = rows_.Save(state.rows, pass.unchanged_rows());
    checkpoint.groups = groups_.Save(state.groups, pass.unchanged_groups());
    pass.MarkUnchanged();
    // The rest of the state, without copying the rows and groups.
    std::vector<LayoutState::Row> rows;
    std::vector<LayoutState::Group> groups;
    rows.swap(state.rows);
    groups.swap(state.groups);
    checkpoint.start = state;
    rows.swap(state.rows);
    groups.swap(state.groups);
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
  rows_.ShrinkToFit();
  groups_.ShrinkToFit();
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
    LayoutState& state = pass.state();
    state = checkpoint.start;
    rows_.Restore(checkpoint.rows, &state.rows);
    groups_.Restore(checkpoint.groups, &state.groups);
    try {
      pass.Run(canvas, checkpoint.begin,
               std::min(lines, checkpoint.begin + kStretchLines));
    } catch (const LayoutError&) {
      return;  // the stretch that stops the pass is the last one
    }
  }
}

size_t Diagram::MemoryUsed() const {
  return checkpoints_.capacity() * sizeof(Checkpoint) + rows_.MemoryUsed() +
         groups_.MemoryUsed();
}

}  // namespace ladder
