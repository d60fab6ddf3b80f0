#include "ladder/diagram.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ladder/glyphs.h"

namespace ladder {
namespace {

// Records how far up and down the drawing of a stretch reaches, and the
// diagram's bottom, without drawing anything; on request it also checks the
// picture's fit and how far right the lines reach.
class ExtentCanvas : public Canvas {
 public:
  ExtentCanvas() : Canvas(0, 0) {}

  void BeginStretch() {
    top_ = INT_MAX;
    bottom_ = INT_MIN;
  }
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  int diagram_bottom() const { return diagram_bottom_; }

  void set_fit(FitCheck* fit) { fit_ = fit; }
  void set_measure_right(bool on) { measure_right_ = on; }
  int line_right() const { return line_right_; }

 protected:
  void DoLine(int x1, int y1, int x2, int y2) override {
    diagram_bottom_ = std::max({diagram_bottom_, y1, y2});
    Reach(std::min(y1, y2) - 2, std::max(y1, y2) + 2);
    if (fit_) fit_->Line(x1, y1, x2, y2, pen());
    if (measure_right_) line_right_ = std::max({line_right_, x1, x2});
  }
  void DoText(int x, int y, std::string_view text) override {
    diagram_bottom_ = std::max(diagram_bottom_, y + 15);
    Reach(y - kTextReach, y + kTextReach);
    if (fit_) fit_->Text(x, y, text, font());
  }
  void DoEllipse(int x1, int y1, int x2, int y2) override {
    diagram_bottom_ = std::max(diagram_bottom_, y2);
    Reach(y1 - 2, y2 + 2);
    if (measure_right_) line_right_ = std::max({line_right_, x1, x2});
  }
  void DoRectangle(int, int y1, int, int y2) override { Reach(y1, y2); }

 private:
  void Reach(int top, int bottom) {
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
  }

  int top_ = INT_MAX;
  int bottom_ = INT_MIN;
  int diagram_bottom_ = 0;
  FitCheck* fit_ = nullptr;
  bool measure_right_ = false;
  int line_right_ = 0;
};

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
      std::max({kRightRail, room_.coil_column + (kRightRail - kCoilColumn),
                ClampCoordinate(int64_t{reach.line_right} + 50),
                ClampCoordinate(int64_t{reach.text_right} + 10)});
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
    checkpoint.start = pass.state();
    // Later lines draw nowhere above the rung's own row and the outermost
    // open group's branch point.
    if (fit) {
      const LayoutState& state = pass.state();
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
