#include "ladder/ladder_view.h"

#include <algorithm>

#include "ladder/diagram.h"
#include "ladder/error.h"
#include "ladder/glyphs.h"
#include "ladder/hit_index.h"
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
      caption_follows_selection_(caption_follows_selection),
      table_(kMinimumEntries) {}

LadderView::~LadderView() = default;

void LadderView::SetListing(const Listing* listing) {
  listing_ = listing;
  // A selection names lines of the listing it was made in.
  selection_ = Selection{};
  diagram_.reset();
  hit_index_.reset();
  rung_of_entry_ = rung_ = -1;
  const size_t lines = listing ? listing->size() : 0;
  if (table_.size() < lines) table_.resize(lines);
}

const Diagram& LadderView::EnsureDiagram() const {
  if (!diagram_) {
    diagram_ = std::make_unique<Diagram>(listing_ ? *listing_ : EmptyListing(),
                                         &table_);
  }
  return *diagram_;
}

void LadderView::DrawListing(Canvas& canvas, int scroll, int across) {
  const Diagram& diagram = EnsureDiagram();
  const Listing& listing = listing_ ? *listing_ : EmptyListing();
  const int shift = ClampCoordinate(int64_t{scroll} * kScrollStep);
  canvas.SetOrigin(ClampCoordinate(int64_t{across} * kScrollStep), shift);
  const int right_rail = diagram.room().right_rail;

  // Rails, long enough to reach the bottom of any diagram.
  const int rail_end = std::max(kRailLength, diagram.bottom() + kScrollStep);
  canvas.SetPenWidth(2);
  canvas.SetPenColor(kRed);
  DrawLine(canvas, kLeftRail, 0, kLeftRail, rail_end);
  DrawLine(canvas, right_rail, 0, right_rail, rail_end);
  LayoutPass::PrepareCanvas(canvas);
  count_ = 0;

  if (cached_) {
    diagram.Draw(canvas, &table_, shift, shift + canvas.height());
  } else {
    LayoutPass pass(listing, &table_, /*write_table=*/true, diagram.room());
    try {
      pass.Run(canvas, 0, listing.size());
    } catch (const LayoutError&) {
    }
  }
  count_ = diagram.count();
  if (diagram.error()) throw *diagram.error();

  const int h = canvas.height();
  last_range_.maximum = std::max(
      0, CeilDiv(int64_t{diagram.bottom()} + kScrollStep - h, kScrollStep));
  last_range_.minimum = 0;
  last_range_.large_change = std::max(1, h / kScrollStep);
  if (services_) {
    services_->SetRange(last_range_.maximum, last_range_.minimum,
                        last_range_.large_change);
  }
  if (selection_.first >= 0) DrawSelectionMark(canvas);
}

ScrollRange LadderView::HorizontalRange(int picture_width) const {
  const Diagram& diagram = EnsureDiagram();
  // A listing that fits keeps the fixed picture, which never scrolls across.
  if (diagram.fits()) return {0, 0, 1};
  ScrollRange range;
  range.maximum = std::max(
      0, CeilDiv(int64_t{diagram.width()} - picture_width, kScrollStep));
  range.large_change = std::max(1, picture_width / kScrollStep);
  return range;
}

DiagramSize LadderView::Size() const {
  const Diagram& diagram = EnsureDiagram();
  return {diagram.width(), std::max(diagram.bottom(), 0) + 1};
}

bool LadderView::fits() const { return EnsureDiagram().fits(); }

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
  int ul = 10000, ur = 0, ut = 10000, ub = 0;
  for (int e = selection_.first; e <= selection_.last; ++e) {
    const ElementBox& box = table_[e];
    ul = std::min(ul, box.left);
    ur = std::max(ur, box.right);
    ut = std::min(ut, box.top);
    ub = std::max(ub, box.bottom);
  }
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
    const ElementBox& box = table_[rung];
    mark(kPink, box.left, box.top - 28, box.right - 1, box.bottom - 20);
  }
}

int LadderView::HitTest(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int first = static_cast<int>(table_.size());
  int last = -1;
  if (cached_ && diagram_ && count_ == diagram_->count()) {
    if (!hit_index_) hit_index_ = std::make_unique<HitIndex>(table_, count_);
    const HitRange hit = hit_index_->Find(table_, x1, y1, x2, y2);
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
  if (services_) services_->SetPanelText(0, BoxText(table_[first]));
}

void LadderView::ShowPointerAt(int x, int y) {
  if (services_) services_->SetPanelText(1, PointerText(x, y));
}

size_t LadderView::MemoryUsed() const {
  size_t bytes = table_.capacity() * sizeof(ElementBox);
  if (listing_) bytes += listing_->MemoryUsed();
  if (diagram_) bytes += diagram_->MemoryUsed();
  if (hit_index_) bytes += hit_index_->MemoryUsed();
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
