#include "ladder/diagram.h"

#include <algorithm>
#include <cstdint>

#include "ladder/extent_canvas.h"
#include "ladder/glyphs.h"
#include "ladder/room_plan.h"

namespace ladder {
namespace {

// Draws nothing: for a pass that only lays out.
class NullCanvas : public Canvas {
 public:
  NullCanvas() : Canvas(0, 0) {}

 protected:
  void DoLine(int, int, int, int) override {}
  void DoText(int, int, std::string_view) override {}
  void DoEllipse(int, int, int, int) override {}
  void DoRectangle(int, int, int, int) override {}
};

}  // namespace

Diagram::Diagram(const Listing& listing, std::vector<ElementBox>* table)
    : listing_(listing) {
  FitCheck fit;
  Build(table, &fit);
  if (fit.fits()) return;
  // Make room: the coils stand in the column the widest row asks for, and
  // the right rail right of everything the lines then draw. The rail's
  // column decides only where the rung ends' wires stop and how far the
  // remarks' boxes reach, so the last pass measures what it lays out and
  // sets those boxes once it knows.
  room_.widen = true;
  room_.right_rail = kLeftRail;  // the rung ends' wires reach no further
  room_.coil_column = Measure(table);
  std::vector<int> rail_entries;
  const Reach reach = Build(table, nullptr, &rail_entries);
  room_.right_rail =
      RightRailColumn(room_.coil_column, reach.line_right, reach.text_right);
  for (const int entry : rail_entries) (*table)[entry].right = room_.right_rail;
}

int Diagram::Measure(std::vector<ElementBox>* table) const {
  LayoutPass pass(listing_, table, /*write_table=*/true, room_);
  NullCanvas nothing;
  LayoutPass::PrepareCanvas(nothing);
  try {
    pass.Run(nothing, 0, listing_.size());
  } catch (const LayoutError&) {
  }
  return pass.coil_need();
}

Diagram::Reach Diagram::Build(std::vector<ElementBox>* table, FitCheck* fit,
                              std::vector<int>* rail_entries) {
  checkpoints_.clear();
  rows_ = {};
  groups_ = {};
  error_.reset();
  LayoutPass pass(listing_, table, /*write_table=*/true, room_);
  pass.set_rail_entries(rail_entries);
  ExtentCanvas extents;
  extents.set_fit(fit);
  extents.set_measure_right(rail_entries != nullptr);
  LayoutPass::PrepareCanvas(extents);
  const size_t lines = listing_.size();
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
    // Later lines draw nowhere above the rung's own row and the outermost
    // open group's branch point.
    if (fit) {
      int top = state.rows.front().y;
      if (!state.groups.empty())
        top = std::min(top, state.groups.front().branch_y);
      fit->Forget(top - 64);
    }
    extents.BeginStretch();
    try {
      pass.Run(extents, begin, std::min(lines, begin + kStretchLines));
    } catch (const LayoutError& error) {
      error_ = error;
    }
    checkpoint.top = extents.top();
    checkpoint.bottom = extents.bottom();
    if (error_) break;
    // A picture that does not fit is laid out again: the rest can wait.
    if (fit && !fit->fits()) break;
  }
  checkpoints_.shrink_to_fit();
  rows_.ShrinkToFit();
  groups_.ShrinkToFit();
  count_ = pass.state().count;
  last_entry_ = pass.state().last_entry;
  bottom_ = extents.diagram_bottom();
  return {extents.line_right(), pass.text_reach()};
}

void Diagram::Draw(Canvas& canvas, std::vector<ElementBox>* table, int top,
                   int bottom) const {
  LayoutPass pass(listing_, table, /*write_table=*/false, room_);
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
