#include "ladder/ladder_view.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "ladder/diagram.h"
#include "ladder/error.h"
#include "ladder/extent_canvas.h"
#include "ladder/glyphs.h"
#include "ladder/recording_canvas.h"
#include "ladder/room_plan.h"
#include "ladder/tokenizer.h"

namespace ladder {
namespace {

// Entries the table always has, whatever the listing's length.
constexpr size_t kMinimumEntries = 2001;
constexpr int kRailLength = 10000;

const Listing& EmptyListing() {
  static const Listing empty;
  return empty;
}

int CeilDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && ((a < 0) == (b < 0))) ++q;
  return ClampCoordinate(q);
}

// Scrolled to the maximum, the picture shows the diagram's bottom with a
// step to spare below it.
ScrollRange RangeOfDiagram(int bottom, int height) {
  ScrollRange range;
  range.maximum =
      std::max(0, CeilDiv(int64_t{bottom} + kScrollStep - height, kScrollStep));
  range.minimum = 0;
  range.large_change = std::max(1, height / kScrollStep);
  return range;
}

}  // namespace

LadderView::LadderView() = default;

LadderView::~LadderView() = default;

void LadderView::SetListing(const Listing* listing,
                            std::shared_future<Room> room) {
  listing_ = listing;
  planned_room_ = std::move(room);
  // A selection names lines of the listing it was made in.
  selection_ = Selection{};
  diagram_.reset();
  rung_of_entry_ = rung_ = -1;
  union_of_ = {};
  drawn_ = {};
  table_.clear();
  count_ = 0;
}

Diagram& LadderView::EnsureDiagram() {
  if (!diagram_) {
    const Listing& listing = listing_ ? *listing_ : EmptyListing();
    diagram_ = planned_room_.valid()
                   ? std::make_unique<Diagram>(listing, planned_room_.get())
                   : std::make_unique<Diagram>(listing);
  }
  return *diagram_;
}

size_t BoxTable::size() const {
  const size_t lines = view_->listing_ ? view_->listing_->size() : 0;
  return std::max(kMinimumEntries, lines);
}

ElementBox BoxTable::operator[](size_t i) const { return view_->BoxAt(i); }

bool operator==(const BoxTable& a, const BoxTable& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

ElementBox LadderView::BoxAt(size_t i) const {
  if (!cached_) return i < table_.size() ? table_[i] : ElementBox{};
  if (!diagram_ || i > static_cast<size_t>(INT32_MAX)) return {};
  return diagram_->Box(static_cast<int>(i));
}

int LadderView::count() const {
  return cached_ && diagram_ ? diagram_->count() : count_;
}

bool LadderView::LayOutMore(size_t lines) {
  return EnsureDiagram().LayOutMore(lines);
}

bool LadderView::laid_out() const { return diagram_ && diagram_->complete(); }

void LadderView::SetOrigin(Canvas& canvas, int scroll, int across) {
  canvas.SetOrigin(ClampCoordinate(int64_t{across} * kScrollStep),
                   ClampCoordinate(int64_t{scroll} * kScrollStep));
}

void LadderView::DrawListing(Canvas& canvas, int scroll, int across) {
  drawn_ = {};
  const Listing& listing = listing_ ? *listing_ : EmptyListing();
  const int shift = ClampCoordinate(int64_t{scroll} * kScrollStep);
  SetOrigin(canvas, scroll, across);

  const Extent extent =
      Measure(ClampCoordinate(int64_t{shift} + canvas.height()));

  // Rails, long enough to reach the bottom of any diagram.
  const int rail_end = std::max(kRailLength, extent.bottom + kScrollStep);
  canvas.SetPenWidth(2);
  canvas.SetPenColor(kRed);
  DrawLine(canvas, kLeftRail, 0, kLeftRail, rail_end);
  right_rail_ = extent.room.right_rail;
  if (extent.room.sections && listing.sections()) {
    DrawSectionRails(canvas, extent.room, *listing.sections(), extent.count,
                     shift, shift + canvas.height(), rail_end);
  } else {
    DrawLine(canvas, right_rail_, 0, right_rail_, rail_end);
  }
  LayoutPass::PrepareCanvas(canvas);
  count_ = 0;

  if (cached_) {
    diagram_->Draw(canvas, shift, shift + canvas.height());
  } else {
    DiscardSink boxes;  // the measuring pass wrote them
    LayoutPass pass(listing, &boxes, extent.room);
    try {
      pass.Run(canvas, 0, listing.size());
    } catch (const LayoutError&) {
    }
  }
  count_ = extent.count;
  if (extent.error) throw *extent.error;

  last_range_ = RangeOfDiagram(extent.bottom, canvas.height());
  if (selection_.first >= 0) DrawSelectionMark(canvas);
  drawn_.complete = true;
  drawn_.scroll = scroll;
  drawn_.across = across;
  drawn_.width = canvas.width();
  drawn_.height = canvas.height();
}

int LadderView::SectionTop(const Sections& sections, size_t k) const {
  if (k == 0) return 0;
  // Above the section's remark, clear of it and of the rung before.
  return BoxAt(sections.begins[k]).top - 5;
}

void LadderView::DrawSectionRails(Canvas& canvas, const Room& room,
                                  const Sections& sections, int laid_out,
                                  int top, int bottom, int rail_end) const {
  // Sections not laid out yet begin below every row laid out.
  const size_t count = std::max<size_t>(
      1, static_cast<size_t>(
             std::lower_bound(sections.begins.begin(), sections.begins.end(),
                              static_cast<uint32_t>(std::max(laid_out, 0))) -
             sections.begins.begin()));
  // The last section beginning at or above the picture's top.
  size_t first = 0;
  size_t low = 1, high = count;
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (SectionTop(sections, mid) <= top) {
      first = mid;
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  for (size_t k = first; k < count; ++k) {
    const int from = SectionTop(sections, k);
    if (from > bottom) break;
    const int to = k + 1 < count ? SectionTop(sections, k + 1) : rail_end;
    const int x = room.ColumnsOf(k).right_rail;
    DrawLine(canvas, x, from, x, to);
    // The rail runs on into the next section's column.
    if (k + 1 < count) {
      const int next = room.ColumnsOf(k + 1).right_rail;
      if (next != x) DrawLine(canvas, x, to, next, to);
    }
  }
}

bool LadderView::Remark(Canvas& canvas, int scroll, int across) {
  // The whole pass draws everything again on every redraw: it stays the
  // plain form that the marks drawn anew are checked against.
  if (!cached_ || !drawn_.complete || drawn_.scroll != scroll ||
      drawn_.across != across || drawn_.width != canvas.width() ||
      drawn_.height != canvas.height()) {
    return false;
  }
  // A line that stops the layout, found since, makes every redraw stop.
  if (!diagram_ || diagram_->error()) return false;
  SetOrigin(canvas, scroll, across);
  DrawMarks(canvas, drawn_.marks);
  drawn_.marks = MarksOf(selection_);
  DrawMarks(canvas, drawn_.marks);
  return true;
}

std::optional<ScrollRange> LadderView::RangeFor(int height) {
  const Extent extent = Measure(SoFar());
  if (extent.error) return std::nullopt;
  return RangeOfDiagram(extent.bottom, height);
}

std::optional<int> LadderView::SoFar() const {
  // No picture reaches above row INT_MIN: laid out on demand, that lays out
  // no further than the room's decision needs.
  if (on_demand_) return INT_MIN;
  return std::nullopt;
}

LadderView::Extent LadderView::Measure(std::optional<int> last_row) {
  Extent extent;
  if (cached_) {
    Diagram& diagram = EnsureDiagram();
    if (!on_demand_) {
      diagram.LayOutAll();
    } else {
      // What the picture shows, the rails' part of it included, is final
      // once no later line reaches up into it (and the room is decided).
      const int row = last_row ? *last_row : INT_MAX;
      diagram.LayOutTo(row);
      while (!diagram.complete() &&
             std::max(kRailLength, diagram.bottom() + kScrollStep) <= row) {
        diagram.LayOutMore(1);
      }
    }
    extent.bottom = diagram.bottom();
    extent.count = diagram.count();
    extent.error = diagram.error();
    extent.room = diagram.room();
    return extent;
  }
  // Every pass starts from an empty table, so every pass gives the same.
  const Listing& listing = listing_ ? *listing_ : EmptyListing();
  extent.room = PlanRoom(listing);
  table_.assign(std::max(kMinimumEntries, listing.size()), ElementBox{});
  TableSink sink(&table_);
  LayoutPass pass(listing, &sink, extent.room);
  ExtentCanvas extents;
  LayoutPass::PrepareCanvas(extents);
  try {
    pass.Run(extents, 0, listing.size());
  } catch (const LayoutError& stopped) {
    extent.error = stopped;
  }
  extent.bottom = extents.diagram_bottom();
  extent.count = pass.state().count;
  return extent;
}

ScrollRange LadderView::HorizontalRange(int picture_width, bool any_diagram) {
  const Room room = Measure(SoFar()).room;
  // A listing that fits keeps the fixed picture, which never scrolls across.
  if (!room.widen && !any_diagram) return {0, 0, 1};
  ScrollRange range;
  range.maximum = std::max(
      0, CeilDiv(int64_t{room.right_rail} + 2 - picture_width, kScrollStep));
  range.large_change = std::max(1, picture_width / kScrollStep);
  return range;
}

std::vector<FitCheck::Cell> LadderView::TextCells(int top, int bottom) {
  std::vector<FitCheck::Cell> cells;
  if (listing_ == nullptr) return cells;
  RecordingCanvas canvas(INT_MAX / 2, INT_MAX / 2);
  LayoutPass::PrepareCanvas(canvas);
  EnsureDiagram().Draw(canvas, top, bottom);
  for (const CanvasOp& op : canvas.ops()) {
    if (op.kind != CanvasOp::Kind::kText || FitCheck::Blank(op.text)) continue;
    cells.push_back(FitCheck::TextCell(op.x1, op.y1, op.text, op.font));
  }
  return cells;
}

DiagramSize LadderView::Size() {
  const Extent extent = Measure();
  return {extent.room.right_rail + 2, std::max(extent.bottom, 0) + 1};
}

bool LadderView::fits() { return !Measure().room.widen; }

int LadderView::RungOf(int entry) {
  if (entry == rung_of_entry_) return rung_;
  rung_of_entry_ = entry;
  rung_ = -1;
  Tokens tokens;
  for (int j = entry; j >= 0; --j) {
    TokenizeLine(*listing_, static_cast<size_t>(j), &tokens);
    if (!tokens.empty() && tokens[0] == "SOR") return rung_ = j;
  }
  return -1;
}

void LadderView::DrawSelectionMark(Canvas& canvas) {
  drawn_.marks = MarksOf(selection_);
  DrawMarks(canvas, drawn_.marks);
}

void LadderView::DrawMarks(Canvas& canvas, const SelectionMarks& marks) {
  for (int i = 0; i < marks.count; ++i) {
    const SelectionMarks::Mark& mark = marks.marks[i];
    canvas.SetPenColor(kWhite);
    canvas.SetPenWidth(1);
    canvas.SetBrushColor(mark.brush);
    canvas.SetPenMode(PenMode::kXor);
    canvas.Rectangle(mark.x1, mark.y1, mark.x2, mark.y2);
  }
}

SelectionMarks LadderView::MarksOf(Selection selection) {
  SelectionMarks marks;
  if (!listing_ || selection.first < 0 ||
      static_cast<size_t>(selection.last) >= listing_->size()) {
    return marks;
  }
  // The union starts from the first entry's own box, so that entries far
  // down or across the diagram are marked where they are.
  if (!(union_of_ == selection)) {
    union_ = BoxAt(selection.first);
    for (int e = selection.first + 1; e <= selection.last; ++e) {
      const ElementBox box = BoxAt(e);
      union_.left = std::min(union_.left, box.left);
      union_.right = std::max(union_.right, box.right);
      union_.top = std::min(union_.top, box.top);
      union_.bottom = std::max(union_.bottom, box.bottom);
    }
    union_of_ = selection;
  }
  const int ul = union_.left, ur = union_.right, ut = union_.top,
            ub = union_.bottom;
  const auto mark = [&marks](Color brush, int x1, int y1, int x2, int y2) {
    marks.marks[marks.count++] = {brush, x1, y1, x2, y2};
  };
  Tokens tokens;
  TokenizeLine(*listing_, static_cast<size_t>(selection.first), &tokens);
  const std::string_view mnemonic = tokens.mnemonic();
  if (mnemonic == "SOR") {
    mark(kPink, ul, ut - 28, ur - 1, ub - 20);
    return marks;
  }
  // Any other line, a blank one included, is marked as an element.
  mark(kBlue, ul - 1, ut - 9, ur - 1, ub - 1);
  if (mnemonic == "//LINE" || mnemonic == "//COMM") return marks;
  if (const int rung = RungOf(selection.first); rung >= 0) {
    const ElementBox box = BoxAt(rung);
    mark(kPink, box.left, box.top - 28, box.right - 1, box.bottom - 20);
  }
  return marks;
}

int LadderView::HitTest(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int first = INT32_MAX;
  int last = -1;
  if (cached_ && diagram_) {
    selection_ = diagram_->Find(x1, y1, x2, y2);
    return selection_.first;
  }
  // The table is the whole pass's: none when the ladder drew from its
  // layout before.
  const int entries = std::min<int64_t>(count_, std::ssize(table_));
  for (int e = 0; e < entries; ++e) {
    const ElementBox& box = table_[e];
    if (x2 >= box.left && x1 <= box.right && y2 >= box.top &&
        y1 <= box.bottom) {
      first = std::min(first, e);
      last = std::max(last, e);
    }
  }
  if (last < first) first = last = -1;
  selection_ = {first, last};
  return first;
}

PressResult LadderView::SelectAt(MouseButton button, int x, int y) {
  PressResult result;
  if (button != MouseButton::kLeft) return result;
  const int first = HitTest(x, y, x, y);
  result.selection = selection_;
  if (first < 0) return result;
  result.hit = true;
  if (listing_) result.line = listing_->ToUtf8(listing_->line(first));
  result.box = BoxText(BoxAt(first));
  return result;
}

PressResult LadderView::SelectLine(int line) {
  PressResult result;
  if (line < 0 || line >= count() || !listing_) {
    result.selection = selection_;
    return result;
  }
  selection_ = {line, line};
  result.selection = selection_;
  result.hit = true;
  result.line = listing_->ToUtf8(listing_->line(line));
  result.box = BoxText(BoxAt(line));
  return result;
}

size_t LadderView::MemoryUsed() const {
  size_t bytes = table_.capacity() * sizeof(ElementBox);
  if (listing_) bytes += listing_->MemoryUsed();
  if (diagram_) bytes += diagram_->MemoryUsed();
  return bytes;
}

std::string LadderView::BoxText(const ElementBox& box) {
  return "x1:" + std::to_string(box.left) + "y1:" + std::to_string(box.top) +
         "x2:" + std::to_string(box.right) + "y2:" + std::to_string(box.bottom);
}

std::string LadderView::PointerText(int x, int y) {
  return "X:" + std::to_string(x) + "Y:" + std::to_string(y);
}

}  // namespace ladder
