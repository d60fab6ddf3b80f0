#include "ladder/diagram.h"

#include <algorithm>
#include <climits>

namespace ladder {
namespace {

// Records how far up and down the drawing of a stretch reaches, and the
// diagram's bottom, without drawing anything.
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

 protected:
  void DoLine(int, int y1, int, int y2) override {
    diagram_bottom_ = std::max({diagram_bottom_, y1, y2});
    Reach(std::min(y1, y2) - 2, std::max(y1, y2) + 2);
  }
  void DoText(int, int y, std::string_view) override {
    diagram_bottom_ = std::max(diagram_bottom_, y + 15);
    Reach(y - kTextReach, y + kTextReach);
  }
  void DoEllipse(int, int y1, int, int y2) override {
    diagram_bottom_ = std::max(diagram_bottom_, y2);
    Reach(y1 - 2, y2 + 2);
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
};

}  // namespace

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
