#include "ladder/ladder_view.h"

#include <algorithm>

#include "ladder/diagram.h"
#include "ladder/error.h"
#include "ladder/glyphs.h"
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

}  // namespace

LadderView::LadderView(WindowServices* services, bool caption_follows_selection)
    : services_(services),
      caption_follows_selection_(caption_follows_selection) {}

LadderView::~LadderView() = default;

void LadderView::SetListing(const Listing* listing) {
  listing_ = listing;
  diagram_.reset();
  rung_of_entry_ = rung_ = -1;
  union_of_ = {};
  table_.clear();
  count_ = 0;
}

Diagram& LadderView::EnsureDiagram() {
  if (!diagram_) {
    diagram_ = std::make_unique<Diagram>(listing_ ? *listing_ : EmptyListing());
  }
  return *diagram_;
}

size_t BoxTable::size() const {
  const size_t lines = view_->listing_ ? view_->listing_->size() : 0;
  return std::max(kMinimumEntries, lines);
}

ElementBox BoxTable::operator[](size_t i) const { return view_->BoxAt(i); }

ElementBox LadderView::BoxAt(size_t i) const {
  if (!cached_) return i < table_.size() ? table_[i] : ElementBox{};
  if (!diagram_ || i > static_cast<size_t>(INT32_MAX)) return {};
  return diagram_->Box(static_cast<int>(i));
}

bool LadderView::LayOutMore(size_t lines) {
  return EnsureDiagram().LayOutMore(lines);
}

int LadderView::count() const {
  return cached_ && diagram_ ? diagram_->count() : count_;
}

bool LadderView::laid_out() const { return diagram_ && diagram_->complete(); }

ScrollRange LadderView::RangeFor(int height) const {
  ScrollRange range;
  const int bottom = diagram_ ? diagram_->bottom() : 0;
  range.maximum =
      std::max(0, CeilDiv(int64_t{bottom} + kScrollStep - height, kScrollStep));
  range.minimum = 0;
  range.large_change = std::max(1, height / kScrollStep);
  return range;
}

void LadderView::DrawListing(Canvas& canvas, int scroll) {
  Diagram& diagram = EnsureDiagram();
  const Listing& listing = listing_ ? *listing_ : EmptyListing();
  const int shift = ClampCoordinate(int64_t{scroll} * kScrollStep);
  canvas.SetOrigin(0, shift);
  const int last_row = ClampCoordinate(int64_t{shift} + canvas.height());
  const auto rail_end = [&diagram] {
    return std::max(kRailLength, diagram.bottom() + kScrollStep);
  };
  if (on_demand_ && cached_) {
    // What the picture shows, and the rails' part of it, is final once no
    // later line reaches up into it.
    diagram.LayOutTo(last_row);
    while (!diagram.complete() && rail_end() <= last_row) {
      diagram.LayOutMore(1);
    }
  } else {
    diagram.LayOutAll();
  }

  // Rails, long enough to reach the bottom of any diagram.
  canvas.SetPenWidth(2);
  canvas.SetPenColor(kRed);
  DrawLine(canvas, kLeftRail, 0, kLeftRail, rail_end());
  DrawLine(canvas, kRightRail, 0, kRightRail, rail_end());
  LayoutPass::PrepareCanvas(canvas);
  count_ = 0;

  if (cached_) {
    diagram.Draw(canvas, shift, last_row);
  } else {
    // Every pass starts from an empty table, so every pass gives the same.
    table_.assign(std::max(kMinimumEntries, listing.size()), ElementBox{});
    TableSink sink(&table_);
    LayoutPass pass(listing, &sink);
    try {
      pass.Run(canvas, 0, listing.size());
    } catch (const LayoutError&) {
    }
  }
  count_ = diagram.count();
  if (diagram.error()) throw *diagram.error();

  last_range_ = RangeFor(canvas.height());
  if (services_) {
    services_->SetRange(last_range_.maximum, last_range_.minimum,
                        last_range_.large_change);
  }
  if (selection_.first >= 0) DrawSelectionMark(canvas);
}

int LadderView::RungOf(int entry) {
  if (entry == rung_of_entry_) return rung_;
  rung_of_entry_ = entry;
  rung_ = -1;
  Tokens tokens;
  for (int j = entry; j >= 0; --j) {
    Tokenize(listing_->line(j), &tokens);
    if (!tokens.empty() && tokens[0] == "SOR") return rung_ = j;
  }
  return -1;
}

void LadderView::DrawSelectionMark(Canvas& canvas) {
  if (!listing_ || selection_.first < 0 ||
      static_cast<size_t>(selection_.last) >= listing_->size()) {
    return;
  }
  if (!(union_of_ == selection_)) {
    int ul = 10000, ur = 0, ut = 10000, ub = 0;
    for (int e = selection_.first; e <= selection_.last; ++e) {
      const ElementBox box = BoxAt(e);
      ul = std::min(ul, box.left);
      ur = std::max(ur, box.right);
      ut = std::min(ut, box.top);
      ub = std::max(ub, box.bottom);
    }
    union_ = {ul, ur, ut, ub};
    union_of_ = selection_;
  }
  const int ul = union_.left, ur = union_.right, ut = union_.top,
            ub = union_.bottom;
  const auto mark = [&canvas](Color brush, int x1, int y1, int x2, int y2) {
    canvas.SetPenColor(kWhite);
    canvas.SetPenWidth(1);
    canvas.SetBrushColor(brush);
    canvas.SetPenMode(PenMode::kXor);
    canvas.Rectangle(x1, y1, x2, y2);
  };
  Tokens tokens;
  Tokenize(listing_->line(selection_.first), &tokens);
  const std::string_view mnemonic = tokens.mnemonic();
  if (mnemonic == "SOR") {
    mark(kPink, ul, ut - 28, ur - 1, ub - 20);
    return;
  }
  // Any other line, a blank one included, is marked as an element.
  mark(kBlue, ul - 1, ut - 9, ur - 1, ub - 1);
  if (mnemonic == "//LINE" || mnemonic == "//COMM") return;
  if (const int rung = RungOf(selection_.first); rung >= 0) {
    const ElementBox box = BoxAt(rung);
    mark(kPink, box.left, box.top - 28, box.right - 1, box.bottom - 20);
  }
}

int LadderView::HitTest(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int first = INT32_MAX;
  int last = -1;
  if (cached_ && diagram_) {
    const HitRange hit = diagram_->Find(x1, y1, x2, y2);
    selection_ = {hit.first, hit.last};
    return hit.first;
  }
  for (int e = 0; e < count_; ++e) {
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

void LadderView::SelectAt(MouseButton button, int x, int y) {
  if (button != MouseButton::kLeft) return;
  const int first = HitTest(x, y, x, y);
  if (first < 0) return;
  if (services_) services_->Redraw();
  if (services_ && caption_follows_selection_ && listing_) {
    services_->SetCaption(listing_->ToUtf8(listing_->line(first)));
  }
  if (services_) services_->SetPanelText(0, BoxText(BoxAt(first)));
}

void LadderView::ShowPointerAt(int x, int y) {
  if (services_) services_->SetPanelText(1, PointerText(x, y));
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
