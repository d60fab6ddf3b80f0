#include "ladder/diagram.h"

#include <algorithm>
#include <climits>

#include "ladder/room_plan.h"

namespace ladder {
namespace {

// Stretches whose boxes are kept: those of a picture or two and the rungs
// pressed on lately.
constexpr size_t kKeptStretches = 64;

int FloorOf(int floor) {
  return ClampCoordinate(int64_t{floor} - kReachAboveFloor);
}

// Brings `floors[i]`, the least of `value(stack[j])` for j <= i, up to date
// from entry `from` on.
template <typename T, typename Value>
int RunningLeast(const std::vector<T>& stack, size_t from, Value value,
                 std::vector<int>* floors) {
  floors->resize(stack.size());
  from = std::min(from, stack.size());
  for (size_t i = from; i < stack.size(); ++i) {
    const int least = value(stack[i]);
    (*floors)[i] = i ? std::min((*floors)[i - 1], least) : least;
  }
  return floors->empty() ? INT_MAX : floors->back();
}

// Lays out without drawing.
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

// The boxes of one stretch. A rung start before the stretch whose rung ends
// in it is remembered apart.
class Diagram::WindowSink : public BoxSink {
 public:
  void Reset(std::vector<ElementBox>* boxes, size_t begin) {
    boxes_ = boxes;
    boxes_->assign(kStretchLines, ElementBox{});
    begin_ = static_cast<int>(begin);
    outside_ = -1;
  }
  void Set(int entry, const ElementBox& box) override {
    (*boxes_)[entry - begin_] = box;
  }
  void SetBottom(int entry, int bottom) override {
    if (entry >= begin_) {
      (*boxes_)[entry - begin_].bottom = bottom;
    } else {
      outside_ = entry;
      outside_bottom_ = bottom;
    }
  }
  int outside() const { return outside_; }
  int outside_bottom() const { return outside_bottom_; }

 private:
  std::vector<ElementBox>* boxes_ = nullptr;
  int begin_ = 0;
  int outside_ = -1;
  int outside_bottom_ = 0;
};

// A long listing has its layout decided first, on several threads, so that
// it is laid out only as far as each picture needs; a shorter one is
// checked as it is laid out.
Diagram::Diagram(const Listing& listing, size_t piece_lines)
    : Diagram(listing, listing.size() / 8 >= piece_lines
                           ? std::optional<Room>(PlanRoom(listing, piece_lines))
                           : std::nullopt) {}

Diagram::Diagram(const Listing& listing, const Room& decided)
    : Diagram(listing, std::optional<Room>(decided)) {}

Diagram::Diagram(const Listing& listing, std::optional<Room> decided)
    : listing_(listing),
      frontier_boxes_(std::make_unique<WindowSink>()),
      replay_boxes_(std::make_unique<WindowSink>()) {
  if (decided) {
    room_ = *decided;
    checking_ = false;
  }
  const size_t stretches = listing.size() / kStretchLines + 1;
  checkpoints_.reserve(stretches);
  drawn_bottoms_.reserve(stretches);
  box_bottoms_.reserve(stretches);
  Restart();
}

void Diagram::Restart() {
  checkpoints_.clear();
  drawn_bottoms_.clear();
  box_bottoms_.clear();
  rows_ = {};
  groups_ = {};
  cache_.clear();
  stale_from_ = SIZE_MAX;
  error_.reset();
  next_ = 0;
  count_ = last_entry_ = bottom_ = 0;
  frontier_ =
      std::make_unique<LayoutPass>(listing_, frontier_boxes_.get(), room_);
  row_floors_.clear();
  group_floors_.clear();
  replay_.reset();  // it lays out with the room it was made with
  replay_at_ = SIZE_MAX;
  extents_ = std::make_unique<ExtentCanvas>();
  if (checking_) extents_->set_fit(&fit_);
  LayoutPass::PrepareCanvas(*extents_);
  complete_ = listing_.size() == 0;
}

void Diagram::MakeRoom() {
  // The columns are measured over the whole listing first, so the layout
  // that makes room is final wherever it has got to.
  checking_ = false;
  room_ = RoomColumns(listing_);
  Restart();
}

Diagram::~Diagram() = default;

size_t Diagram::StretchEnd(size_t k) const {
  return std::min(listing_.size(), checkpoints_[k].begin + kStretchLines);
}

bool Diagram::LayOutMore(size_t lines) {
  const size_t goal = lines >= SIZE_MAX - next_ ? SIZE_MAX : next_ + lines;
  while (!complete_ && next_ < goal) LayOutStretch();
  return complete_;
}

void Diagram::LayOutStretch() {
  if (complete_) return;
  const size_t lines = listing_.size();
  const size_t k = checkpoints_.size();
  Checkpoint& checkpoint = checkpoints_.emplace_back();
  checkpoint.begin = next_;
  {
    LayoutState& state = frontier_->state();
    checkpoint.floor = FrontierFloor();
    if (checking_) fit_.Forget(state.FitHorizon());
    checkpoint.rows = rows_.Save(state.rows, frontier_->unchanged_rows());
    checkpoint.groups =
        groups_.Save(state.groups, frontier_->unchanged_groups());
    frontier_->MarkUnchanged();
    // The rest of the state, without copying the rows and groups.
    std::vector<LayoutState::Row> rows;
    std::vector<LayoutState::Group> groups;
    rows.swap(state.rows);
    groups.swap(state.groups);
    checkpoint.start = state;
    rows.swap(state.rows);
    groups.swap(state.groups);
  }
  const size_t end = std::min(lines, next_ + kStretchLines);
  frontier_boxes_->Reset(&scratch_, next_);
  extents_->BeginStretch();
  try {
    frontier_->Run(*extents_, next_, end);
  } catch (const LayoutError& error) {
    error_ = error;
  }
  checkpoint.top = extents_->top();
  checkpoint.bottom = extents_->bottom();
  const LayoutState& state = frontier_->state();
  for (int e = static_cast<int>(next_); e < state.count; ++e) {
    const ElementBox& box = scratch_[e - next_];
    if (box == ElementBox{}) {
      checkpoint.has_zero_box = true;
      continue;
    }
    checkpoint.box_top = std::min({checkpoint.box_top, box.top, box.bottom});
    checkpoint.box_bottom =
        std::max({checkpoint.box_bottom, box.top, box.bottom});
  }
  const int rung = state.rung_start;
  if (!error_ && static_cast<size_t>(rung) >= next_ &&
      static_cast<size_t>(rung) < end) {
    // Its bottom moves when the rung ends; a blank line 0 as rung start
    // leaves a box that reaches up to 0 then.
    const ElementBox& box = scratch_[rung - next_];
    checkpoint.tail_rung = rung;
    checkpoint.tail_bottom = box.bottom;
    checkpoint.box_top = std::min({checkpoint.box_top, box.top, box.bottom});
    checkpoint.box_bottom =
        std::max({checkpoint.box_bottom, box.top, box.bottom});
  }
  drawn_bottoms_.push_back(
      std::max(k ? drawn_bottoms_.back() : INT_MIN, checkpoint.bottom));
  box_bottoms_.push_back(
      std::max(k ? box_bottoms_.back() : INT_MIN, checkpoint.box_bottom));
  if (frontier_boxes_->outside() >= 0) {
    FinishRungStart(frontier_boxes_->outside(),
                    frontier_boxes_->outside_bottom());
  }
  count_ = state.count;
  last_entry_ = state.last_entry;
  bottom_ = extents_->diagram_bottom();
  next_ = end;
  if (error_ || next_ >= lines) complete_ = true;
  // A picture that does not fit is laid out again: the rest can wait.
  if (checking_ && !fit_.fits()) MakeRoom();
}

int Diagram::FrontierFloor() {
  const LayoutState& state = frontier_->state();
  const int rows = RunningLeast(
      state.rows, frontier_->unchanged_rows(),
      [](const LayoutState::Row& r) { return std::min(r.y, r.y0); },
      &row_floors_);
  const int groups = RunningLeast(
      state.groups, frontier_->unchanged_groups(),
      [](const LayoutState::Group& g) { return g.branch_y; }, &group_floors_);
  return FloorOf(std::min(rows, groups));
}

void Diagram::Restore(size_t k, LayoutState* state) const {
  const Checkpoint& checkpoint = checkpoints_[k];
  *state = checkpoint.start;
  rows_.Restore(checkpoint.rows, &state->rows);
  groups_.Restore(checkpoint.groups, &state->groups);
}

LayoutPass& Diagram::ReplayFrom(size_t k, std::vector<ElementBox>* boxes) {
  if (!replay_) {
    replay_ =
        std::make_unique<LayoutPass>(listing_, replay_boxes_.get(), room_);
    replay_at_ = SIZE_MAX;
  }
  // The layout is a function of the state and the lines: a stretch run
  // through from the start of stretch k - 1 ends in the state saved at k.
  if (replay_at_ != k) Restore(k, &replay_->state());
  replay_at_ = SIZE_MAX;
  replay_boxes_->Reset(boxes, checkpoints_[k].begin);
  return *replay_;
}

void Diagram::FinishRungStart(int entry, int bottom) {
  const size_t k = static_cast<size_t>(entry) / kStretchLines;
  Checkpoint& checkpoint = checkpoints_[k];
  checkpoint.tail_rung = entry;
  checkpoint.tail_bottom = bottom;
  checkpoint.box_top = std::min(checkpoint.box_top, bottom);
  checkpoint.box_bottom = std::max(checkpoint.box_bottom, bottom);
  // A rung spans a stretch or two: raise the running maxima now, unless
  // that is a long way back.
  if (box_bottoms_.size() - k > 64) {
    stale_from_ = std::min(stale_from_, k);
  } else {
    for (size_t j = k; j < box_bottoms_.size() && box_bottoms_[j] < bottom;
         ++j) {
      box_bottoms_[j] = bottom;
    }
  }
  for (CachedBoxes& kept : cache_) {
    if (kept.stretch == k) kept.boxes[entry - checkpoint.begin].bottom = bottom;
  }
}

void Diagram::LayOutTo(int row) {
  // A text hidden anywhere makes room everywhere, moving what the picture
  // shows: the fixed layout is final only once the whole listing fits.
  while (!complete_ && checking_) LayOutStretch();
  while (!complete_ && FrontierFloor() <= row) LayOutStretch();
}

const std::vector<ElementBox>& Diagram::Keep(size_t k,
                                             std::vector<ElementBox>* boxes) {
  const Checkpoint& checkpoint = checkpoints_[k];
  if (checkpoint.tail_rung >= 0) {
    (*boxes)[checkpoint.tail_rung - checkpoint.begin].bottom =
        checkpoint.tail_bottom;
  }
  CachedBoxes* slot = nullptr;
  if (cache_.size() < kKeptStretches) {
    slot = &cache_.emplace_back();
  } else {
    slot = &*std::min_element(cache_.begin(), cache_.end(),
                              [](const CachedBoxes& a, const CachedBoxes& b) {
                                return a.used < b.used;
                              });
  }
  slot->stretch = k;
  slot->used = ++uses_;
  slot->boxes.swap(*boxes);
  return slot->boxes;
}

const std::vector<ElementBox>& Diagram::StretchBoxes(size_t k) {
  for (CachedBoxes& kept : cache_) {
    if (kept.stretch == k) {
      kept.used = ++uses_;
      return kept.boxes;
    }
  }
  LayoutPass& pass = ReplayFrom(k, &scratch_);
  NullCanvas canvas;
  try {
    pass.Run(canvas, checkpoints_[k].begin, StretchEnd(k));
    ReplayRanThrough(k);
  } catch (const LayoutError&) {
  }
  return Keep(k, &scratch_);
}

void Diagram::Candidates(int top, int bottom, bool boxes, size_t* first,
                         size_t* last) {
  if (boxes && stale_from_ < box_bottoms_.size()) {
    for (size_t k = stale_from_; k < box_bottoms_.size(); ++k) {
      box_bottoms_[k] = std::max(k ? box_bottoms_[k - 1] : INT_MIN,
                                 checkpoints_[k].box_bottom);
    }
    stale_from_ = SIZE_MAX;
  }
  const std::vector<int>& bottoms = boxes ? box_bottoms_ : drawn_bottoms_;
  // Before `first` everything ends above `top`; from `last` on everything
  // starts below `bottom`, since later lines only go further down.
  *first = static_cast<size_t>(
      std::lower_bound(bottoms.begin(), bottoms.end(), top) - bottoms.begin());
  const auto after =
      std::upper_bound(checkpoints_.begin(), checkpoints_.end(), bottom,
                       [](int row, const Checkpoint& checkpoint) {
                         return row < checkpoint.floor;
                       });
  *last = static_cast<size_t>(after - checkpoints_.begin());
  if (*last == 0 || *first >= *last) {
    *first = 1;
    *last = 0;
    return;
  }
  --*last;
}

void Diagram::Draw(Canvas& canvas, int top, int bottom) {
  LayOutTo(bottom);
  size_t first = 0;
  size_t last = 0;
  Candidates(top, bottom, /*boxes=*/false, &first, &last);
  for (size_t k = first; k <= last && k < checkpoints_.size(); ++k) {
    const Checkpoint& checkpoint = checkpoints_[k];
    if (checkpoint.bottom < top || checkpoint.top > bottom) continue;
    LayoutPass& pass = ReplayFrom(k, &scratch_);
    bool stopped = false;
    try {
      pass.Run(canvas, checkpoint.begin, StretchEnd(k));
      ReplayRanThrough(k);
    } catch (const LayoutError&) {
      stopped = true;  // the stretch that stops the pass is the last one
    }
    // The boxes came with the drawing: keep them for the presses to come.
    const bool kept = std::any_of(
        cache_.begin(), cache_.end(),
        [k](const CachedBoxes& cached) { return cached.stretch == k; });
    if (!kept) Keep(k, &scratch_);
    if (stopped) return;
  }
}

void Diagram::Finish(int entry) {
  LayOutTo(INT_MIN);  // the layout is final
  while (!complete_ && static_cast<size_t>(entry) >= next_) LayOutStretch();
  while (!complete_ && frontier_->state().rung_start == entry) {
    LayOutStretch();
  }
}

ElementBox Diagram::Box(int i) {
  if (i < 0) return {};
  Finish(i);
  const size_t k = static_cast<size_t>(i) / kStretchLines;
  if (k >= checkpoints_.size()) return {};
  return StretchBoxes(k)[i - checkpoints_[k].begin];
}

int Diagram::FirstHitIn(size_t k, int x1, int y1, int x2, int y2) {
  const std::vector<ElementBox>& boxes = StretchBoxes(k);
  const int begin = static_cast<int>(checkpoints_[k].begin);
  const int end = std::min(static_cast<int>(StretchEnd(k)), count_);
  for (int e = begin; e < end; ++e) {
    if (Meets(boxes[e - begin], x1, y1, x2, y2)) return e;
  }
  return -1;
}

int Diagram::LastHitIn(size_t k, int x1, int y1, int x2, int y2) {
  const std::vector<ElementBox>& boxes = StretchBoxes(k);
  const int begin = static_cast<int>(checkpoints_[k].begin);
  const int end = std::min(static_cast<int>(StretchEnd(k)), count_);
  for (int e = end - 1; e >= begin; --e) {
    if (Meets(boxes[e - begin], x1, y1, x2, y2)) return e;
  }
  return -1;
}

Selection Diagram::Find(int x1, int y1, int x2, int y2) {
  const bool around_origin = x1 <= 0 && x2 >= 0 && y1 <= 0 && y2 >= 0;
  size_t first = 0;
  size_t last = 0;
  if (around_origin) {
    // Lines anywhere in the listing may leave all-zero boxes.
    LayOutAll();
    first = 0;
    last = checkpoints_.size() - 1;
    if (checkpoints_.empty()) return {};
  } else {
    LayOutTo(y2);
    // The entry of the open rung's start grows down when the rung ends.
    while (!complete_) {
      const int rung = frontier_->state().rung_start;
      const ElementBox box = StretchBoxes(
          rung /
          kStretchLines)[rung - checkpoints_[rung / kStretchLines].begin];
      if (box.bottom >= y1 ||
          !Meets({box.left, box.right, box.top, INT32_MAX}, x1, y1, x2, y2)) {
        break;
      }
      LayOutStretch();
    }
    Candidates(y1, y2, /*boxes=*/true, &first, &last);
    if (first > last) return {};
  }
  const auto may_meet = [&](const Checkpoint& checkpoint) {
    return (y2 >= checkpoint.box_top && y1 <= checkpoint.box_bottom) ||
           (around_origin && checkpoint.has_zero_box);
  };
  Selection hit;
  size_t k = first;
  for (; k <= last; ++k) {
    if (!may_meet(checkpoints_[k])) continue;
    hit.first = FirstHitIn(k, x1, y1, x2, y2);
    if (hit.first >= 0) break;
  }
  if (hit.first < 0) return {};
  for (size_t j = last + 1; j-- > k;) {
    if (!may_meet(checkpoints_[j])) continue;
    hit.last = LastHitIn(j, x1, y1, x2, y2);
    if (hit.last >= 0) break;
  }
  return hit;
}

size_t Diagram::MemoryUsed() const {
  size_t bytes =
      checkpoints_.capacity() * sizeof(Checkpoint) +
      (drawn_bottoms_.capacity() + box_bottoms_.capacity()) * sizeof(int) +
      scratch_.capacity() * sizeof(ElementBox);
  for (const Checkpoint& checkpoint : checkpoints_) {
    bytes += checkpoint.start.rows.capacity() * sizeof(LayoutState::Row) +
             checkpoint.start.groups.capacity() * sizeof(LayoutState::Group);
  }
  for (const CachedBoxes& kept : cache_) {
    bytes += sizeof(kept) + kept.boxes.capacity() * sizeof(ElementBox);
  }
  return bytes;
}

}  // namespace ladder
