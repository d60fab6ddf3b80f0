#include "ladder/layout.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "ladder/annotations.h"
#include "ladder/error.h"
#include "ladder/instructions.h"
#include "ladder/wrap.h"

namespace ladder {
namespace {

constexpr int kCoordinateLimit = 1 << 30;

// The shift of an x `by` right of one of shift `shift`.
int Shifted(int shift, int64_t by) {
  return shift == kUnshifted ? kUnshifted : ClampCoordinate(shift + by);
}

std::string RungNumber(int number) {
  char text[16];
  if (number < 0) {
    std::snprintf(text, sizeof(text), "%05d", number);
    return text;
  }
  // As "%05d" has it, without a format's cost on every rung.
  const char* const end = std::to_chars(text, text + sizeof(text), number).ptr;
  const size_t digits = static_cast<size_t>(end - text);
  std::string padded(digits < 5 ? 5 - digits : 0, '0');
  padded.append(text, digits);
  return padded;
}

}  // namespace

int ClampCoordinate(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

int LayoutState::current_row() const {
  if (groups.empty()) return 0;
  const Group& group = groups.back();
  return group.pending ? group.upper_row : static_cast<int>(rows.size()) - 1;
}

int LayoutState::FitHorizon() const {
  int top = rows.front().y;
  if (!groups.empty()) top = std::min(top, groups.front().branch_y);
  return top - 64;
}

LayoutPass::LayoutPass(const Listing& listing, BoxSink* boxes, Room room)
    : listing_(listing),
      boxes_(boxes),
      room_(std::move(room)),
      sections_(listing.sections()) {}

void LayoutPass::EnterSection(size_t k) {
  section_ = k;
  const Columns columns = room_.ColumnsOf(k);
  room_.coil_column = columns.coil_column;
  room_.right_rail = columns.right_rail;
  next_section_line_ =
      k + 1 < sections_->begins.size() ? sections_->begins[k + 1] : SIZE_MAX;
}

void LayoutPass::PrepareCanvas(Canvas& canvas) {
  canvas.SetPenWidth(1);
  canvas.SetPenColor(kBlack);
  canvas.SetPenMode(PenMode::kCopy);
  canvas.SetBrushColor(kWhite);
  canvas.SetFontColor(kBlack);
  canvas.SetFontFace("Times New Roman");
  canvas.SetFontSize(8);
}

void LayoutPass::Run(Canvas& canvas, size_t begin, size_t end) {
  if (sections_ && begin < end) {
    EnterSection(sections_->SectionOf(begin));
    next_numbering_ = sections_->NumberingFrom(begin);
  }
  for (size_t i = begin; i < end; ++i) {
    if (sections_) {
      if (i == next_section_line_) EnterSection(section_ + 1);
      if (next_numbering_ < sections_->numbering.size() &&
          sections_->numbering[next_numbering_].line == i) {
        state_.rung_number = sections_->numbering[next_numbering_++].number;
      }
    }
    if (listing_.line(i).size() >= kLongLine) {
      if (long_line_ != i) TokenizeLine(listing_, i, &long_tokens_);
      long_line_ = i;
      tokens_ = &long_tokens_;
    } else {
      TokenizeLine(listing_, i, &line_tokens_);
      tokens_ = &line_tokens_;
    }
    if (!tokens_->empty()) {
      state_.last_entry = static_cast<int>(i);
      LayOutLine(canvas, static_cast<int>(i));
      state_.rung_height =
          std::max(state_.rung_height, ClampCoordinate(state_.open_height));
      unchanged_rows_ = std::min(unchanged_rows_, state_.rows.size() - 1);
      unchanged_groups_ = std::min(
          unchanged_groups_,
          state_.groups.empty() ? size_t{0} : state_.groups.size() - 1);
    }
    ++state_.count;
  }
}

void LayoutPass::LayOutLine(Canvas& canvas, int i) {
  if (WrapsRungs() && NeedsCut(i)) Cut(canvas, i);
  switch (DrawnAs((*tokens_)[0])) {
    case Drawn::kNormallyOpen:
      return Contact(canvas, i, ElementKind::kNormallyOpen, 20);
    case Drawn::kNormallyClosed:
      return Contact(canvas, i, ElementKind::kNormallyClosed, 25);
    case Drawn::kCoil:
      return Coil(canvas, i, ElementKind::kCoil);
    case Drawn::kLatchCoil:
      return Coil(canvas, i, ElementKind::kLatchCoil);
    case Drawn::kUnlatchCoil:
      return Coil(canvas, i, ElementKind::kUnlatchCoil);
    case Drawn::kBranchStart:
      return BranchStart(canvas, i);
    case Drawn::kBranchNext:
      return BranchNext(canvas, i);
    case Drawn::kBranchEnd:
      return BranchEnd(canvas, i);
    case Drawn::kRungStart: {
      state_.rung_start = i;
      state_.rung_rows = 0;
      // The rung's row starts below the descriptions over it.
      const int head = HeadRoom(0);
      LayoutState::Row& r = row();
      r.y = ClampCoordinate(int64_t{r.y} + head);
      r.y0 = r.y;
      const int y = r.y;
      return SetEntry(i, 0, kLeftRail, y - 35 - head, y + 35);
    }
    case Drawn::kRungEnd:
      return RungEnd(canvas, i);
    case Drawn::kProgramEnd:
      return ProgramEnd(canvas);
    case Drawn::kRemark:
      return Remark(canvas, i);
    case Drawn::kTextBlock:
      return TextBlock(canvas, i);
    case Drawn::kBlock:
      return FunctionBlock(canvas, i);
  }
}

std::string_view LayoutPass::Operand(size_t index) {
  if (index >= tokens_->size()) {
    throw LayoutError(
        "List index out of bounds (" + std::to_string(index) + ")",
        state_.count);
  }
  return (*tokens_)[index];
}

std::string_view LayoutPass::ToUtf8(std::string_view bytes) {
  return listing_.ToUtf8(bytes, &scratch_);
}

void LayoutPass::SetHeight(LayoutState::Row& r, int height) {
  state_.open_height += int64_t{height} - r.h;
  r.h = height;
}

void LayoutPass::SetEntry(int i, int left, int right, int top, int bottom) {
  boxes_->Set(i, ElementBox{left, right, top, bottom});
  // Only a rung start, or line 0 before any, is the rung start's entry.
  if (i == state_.rung_start) state_.rung_start_left = left;
}

namespace {

// Lays out without drawing, to see where a line would end.
class NoCanvas : public Canvas {
 public:
  NoCanvas() : Canvas(0, 0) {}

 protected:
  void DoLine(int, int, int, int) override {}
  void DoText(int, int, std::string_view) override {}
  void DoEllipse(int, int, int, int) override {}
  void DoRectangle(int, int, int, int) override {}
};

bool PlacesElement(Drawn drawn) {
  switch (drawn) {
    case Drawn::kNormallyOpen:
    case Drawn::kNormallyClosed:
    case Drawn::kCoil:
    case Drawn::kLatchCoil:
    case Drawn::kUnlatchCoil:
    case Drawn::kBlock:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool LayoutPass::WrapsRungs() const {
  return room_.widen && sections_ && listing_.wrap_width() != Listing::kNoWrap;
}

int WrapLimit(const Listing& listing) {
  // A cut's markers end 30 right of the longest row, the rail stands a
  // wire's length right of the lines, and the picture ends 2 past the rail.
  return std::max(listing.wrap_width(), Listing::kLeastWrap) - 82;
}

bool LayoutPass::NeedsCut(int i) {
  if (trial_) return false;
  const Drawn drawn = DrawnAs((*tokens_)[0]);
  const int limit = WrapLimit(listing_);
  LayoutState::Row& r = row();
  const auto follows = [](const LayoutState::Row& row) {
    return row.x_shift != kUnshifted || row.text_shift != kUnshifted;
  };
  if (follows(r)) cut_follows_column_ = true;
  if (drawn == Drawn::kBranchStart) {
    // Room for the branch and a contact in it, or the branch starts below.
    return r.x > kContinueX && int64_t{r.x} + 115 > limit;
  }
  if (drawn == Drawn::kBranchEnd) {
    if (state_.groups.empty()) return false;
    const LayoutState::Group& group = state_.groups.back();
    int64_t join = state_.rows[group.upper_row].x;
    bool moved = join > kContinueX;
    for (size_t k = group.first_lower; k < state_.rows.size(); ++k) {
      if (follows(state_.rows[k])) cut_follows_column_ = true;
      join = std::max(join, int64_t{state_.rows[k].x});
      join = std::max(join, int64_t{state_.rows[k].text_right} + 5 - 50);
      moved = moved || state_.rows[k].x > kContinueX;
    }
    return moved && join + 50 > limit;
  }
  if (!PlacesElement(drawn) || r.x <= kContinueX) return false;
  if (drawn != Drawn::kBlock) {
    // A contact or coil: where it and its tag end, as Contact and Coil
    // place them (a coil's column left out).
    if (tokens_->size() < 2) return false;  // the pass stops at it anyway
    const int64_t x0 = std::max(int64_t{r.x} + 50, int64_t{r.text_right} + 5);
    const int64_t width = MeasureText(ToUtf8((*tokens_)[1])).width;
    const bool coil =
        drawn != Drawn::kNormallyOpen && drawn != Drawn::kNormallyClosed;
    return std::max(x0 + (coil ? 20 : 15), x0 - 5 + width) > limit;
  }
  // The line laid out on nothing, and everything it changed put back; a
  // coil's column does not count, since every coil stands in it anyway.
  const LayoutState::Row saved = r;
  const int64_t open_height = state_.open_height;
  const int coil_need = coil_need_, coil_extent = coil_extent_,
            text_reach = text_reach_, line_shift = line_shift_,
            text_shift = text_shift_, coil_column = room_.coil_column;
  BoxSink* const boxes = boxes_;
  DiscardSink nowhere;
  NoCanvas nothing;
  boxes_ = &nowhere;
  trial_ = true;
  room_.coil_column = kLeftRail;
  const auto restore = [&] {
    const LayoutState::Row after = row();
    row() = saved;
    state_.open_height = open_height;
    coil_need_ = coil_need;
    coil_extent_ = coil_extent;
    text_reach_ = text_reach;
    line_shift_ = line_shift;
    text_shift_ = text_shift;
    room_.coil_column = coil_column;
    boxes_ = boxes;
    trial_ = false;
    return after;
  };
  try {
    LayOutLine(nothing, i);
  } catch (...) {
    restore();
    throw;
  }
  const LayoutState::Row after = restore();
  return std::max(after.x, after.text_right) > limit;
}

std::vector<bool> LayoutPass::GroupsWithRowsToCome(int i) {
  std::vector<bool> to_come(state_.groups.size(), false);
  int open = static_cast<int>(state_.groups.size()) - 1;  // innermost open
  int depth = 0;  // groups opened since, still open
  for (size_t line = static_cast<size_t>(i);
       line < listing_.size() && open >= 0; ++line) {
    TokenizeLine(listing_, line, &ahead_);
    if (ahead_.empty()) continue;
    const Drawn drawn = DrawnAs(ahead_[0]);
    if (drawn == Drawn::kBranchStart) {
      ++depth;
    } else if (drawn == Drawn::kBranchNext) {
      if (depth == 0) to_come[static_cast<size_t>(open)] = true;
    } else if (drawn == Drawn::kBranchEnd) {
      if (depth == 0) {
        --open;
      } else {
        --depth;
      }
    } else if (drawn == Drawn::kRungEnd || drawn == Drawn::kRungStart ||
               drawn == Drawn::kProgramEnd) {
      break;
    }
  }
  return to_come;
}

void LayoutPass::Marker(Canvas& canvas, int x, int y, int n) {
  // Its number below the wire, clear of the tags above it.
  DrawCircle(canvas, x + 5, y, 10);
  DrawLabel(canvas, x + 1, y + 7, std::to_string(n));
}

int LayoutPass::ContinuationMarker(Canvas& canvas, int y, int n) {
  const int x = kContinueX - 13;
  Marker(canvas, x, y, n);
  DrawLine(canvas, x + 10, y, kContinueX, y);
  return 0;  // its number stands below the wire
}

void LayoutPass::DrawRungNumber(Canvas& canvas, int x, int y) {
  const std::string number = RungNumber(state_.rung_number);
  const int further =
      number.size() > 5 ? MeasureText(number).width - MeasureText("00000").width
                        : 0;
  DrawLabel(canvas, x + 15 - further, y - 8, number);
}

void LayoutPass::Cut(Canvas& canvas, int i) {
  std::vector<LayoutState::Row>& rows = state_.rows;
  std::vector<LayoutState::Group>& groups = state_.groups;
  // The rung's number stands beside its first band.
  if (!state_.number_drawn) {
    DrawRungNumber(canvas, state_.rung_start_left, rows.front().y);
    state_.number_drawn = true;
  }
  // The markers line up a wire's length right of the longest row.
  int cut = kContinueX;
  for (const LayoutState::Row& r : rows) {
    cut = std::max(cut, r.x);
    // The markers would stand elsewhere with another coil column.
    if (r.x_shift != kUnshifted) cut_follows_column_ = true;
  }
  for (const LayoutState::Group& group : groups) {
    if (group.branch_shift != kUnshifted) cut_follows_column_ = true;
  }
  cut = ClampCoordinate(int64_t{cut} + 20);
  std::vector<int> numbers(rows.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    LayoutState::Row& r = rows[k];
    DrawLine(canvas, r.x, r.y, cut, r.y);
    numbers[k] = ++state_.markers;
    Marker(canvas, cut, r.y, numbers[k]);
  }
  // A group with rows still to come keeps its branch point: a wire from it
  // below the group's rows to a marker of its own, innermost highest, so
  // that no wire crosses another.
  const std::vector<bool> to_come = GroupsWithRowsToCome(i);
  int lowest = rows.front().y;
  for (const LayoutState::Row& r : rows) lowest = std::max(lowest, r.y);
  int floor = INT_MIN;
  for (size_t g = groups.size(); g-- > 0;) {
    LayoutState::Group& group = groups[g];
    const size_t rows_end = g + 1 < groups.size()
                                ? static_cast<size_t>(groups[g + 1].first_lower)
                                : rows.size();
    const bool has_lower = static_cast<size_t>(group.first_lower) < rows_end;
    const LayoutState::Row& previous = group.pending || !has_lower
                                           ? rows[group.upper_row]
                                           : rows[rows_end - 1];
    const int top = group.pending || !has_lower ? group.branch_y : previous.y0;
    const int below = ClampCoordinate(int64_t{top} + previous.h + group.nested);
    if (to_come[g]) {
      const int y = std::max(below, floor);
      if (group.ghost >= 0) {
        ContinuationMarker(canvas, y, group.ghost);
      } else {
        DrawLine(canvas, group.branch_x, top, group.branch_x, y);
        DrawLine(canvas, group.branch_x, y, cut, y);
      }
      if (group.ghost >= 0) DrawLine(canvas, kContinueX, y, cut, y);
      group.ghost = ++state_.markers;
      Marker(canvas, cut, y, group.ghost);
      lowest = std::max(lowest, y);
      floor = ClampCoordinate(int64_t{y} + 50);
    }
    floor = std::max(floor, below);
  }
  // The next band starts below everything of this one, and below the
  // room the descriptions over its rows take.
  HeadRoom(0);
  const int head = listing_.descriptions() == nullptr || heads_.empty()
                       ? 0
                       : *std::max_element(heads_.begin(), heads_.end());
  const int dy =
      ClampCoordinate(std::max<int64_t>(state_.rung_height,
                                        int64_t{lowest} - rows.front().y + 50) +
                      head);
  for (size_t k = 0; k < rows.size(); ++k) {
    LayoutState::Row& r = rows[k];
    r.y = ClampCoordinate(int64_t{r.y} + dy);
    r.y0 = ClampCoordinate(int64_t{r.y0} + dy);
    r.text_right = ContinuationMarker(canvas, r.y, numbers[k]);
    r.x = kContinueX;
    r.x_shift = kUnshifted;
    r.text_shift = kUnshifted;
  }
  for (LayoutState::Group& group : groups) {
    group.branch_y = ClampCoordinate(int64_t{group.branch_y} + dy);
    group.nested = 0;
    if (group.ghost >= 0 || group.pending) {
      group.branch_x = kContinueX;
      group.branch_shift = kUnshifted;
    }
  }
  state_.rung_height = ClampCoordinate(state_.open_height);
  // Every row and group moved.
  unchanged_rows_ = 0;
  unchanged_groups_ = 0;
}

void LayoutPass::Contact(Canvas& canvas, int i, ElementKind kind,
                         int top_offset) {
  LayoutState::Row& r = row();
  const int x = r.x;
  const int y = r.y;
  if (room_.widen) {
    // The contact stands clear of the texts before it on the row.
    const int x0 =
        ClampCoordinate(std::max(int64_t{x} + 50, int64_t{r.text_right} + 5));
    const int shift0 =
        std::max(Shifted(r.x_shift, 50), Shifted(r.text_shift, 5));
    PlaceWidened(canvas, r, i, kind, x0, shift0, y - top_offset, y + 30);
    return;
  }
  DrawLine(canvas, x, y, x + 50, y);
  r.x = ClampCoordinate(int64_t{x} + 50);
  const std::string_view tag = Operand(1);
  const std::vector<std::string> note = TagNote(i, tag);
  DrawDescription(canvas, r.x - 5, y - 25, note);
  int height = r.h;
  DrawElement(canvas, r.x, y, kind, ToUtf8(tag), height);
  SetHeight(r, height);
  SetEntry(i, x + 30, x + 90,
           y - top_offset - 12 * static_cast<int>(note.size()), y + 30);
}

void LayoutPass::PlaceWidened(Canvas& canvas, LayoutState::Row& r, int i,
                              ElementKind kind, int x0, int shift0, int top,
                              int bottom) {
  const int y = r.y;
  DrawLine(canvas, r.x, y, x0, y);
  const std::vector<std::string> note = TagNote(i, Operand(1));
  DrawDescription(canvas, x0 - 5, y - 25, note);
  const std::string_view tag = ToUtf8(Operand(1));
  const int tag_right = TagRight(r, x0, shift0, tag);
  int height = r.h;
  int end = x0;
  DrawElement(canvas, end, y, kind, tag, height);
  MoveRow(r, end, Shifted(shift0, int64_t{end} - x0));
  SetHeight(r, height);
  SetEntry(i, x0 - 20, std::max(x0 + 40, tag_right),
           top - 12 * static_cast<int>(note.size()), bottom);
}

int LayoutPass::TagRight(LayoutState::Row& r, int x0, int shift0,
                         std::string_view tag) {
  if (tag.empty()) return x0;
  const int width = MeasureText(tag).width;
  const int right = ClampCoordinate(int64_t{x0} - 5 + width);
  r.text_right = std::max(r.text_right, right);
  text_reach_ = std::max(text_reach_, right);
  const int shift = Shifted(shift0, int64_t{width} - 5);
  r.text_shift = std::max(r.text_shift, shift);
  text_shift_ = std::max(text_shift_, shift);
  return right;
}

void LayoutPass::MoveRow(LayoutState::Row& r, int x, int shift) {
  r.x = x;
  r.x_shift = shift;
  line_shift_ = std::max(line_shift_, shift);
}

void LayoutPass::Reach(int x, std::string_view utf8) {
  // A section's remarks and comments wrap at its rail instead of moving it.
  if (!room_.widen || sections_) return;
  text_reach_ = std::max(text_reach_,
                         ClampCoordinate(int64_t{x} + MeasureText(utf8).width));
}

void LayoutPass::Coil(Canvas& canvas, int i, ElementKind kind) {
  LayoutState::Row& r = row();
  const int x = r.x;
  const int y = r.y;
  if (room_.widen) {
    // The row's first coil stands in the coil column, unless the row or its
    // texts already reach past it; a coil after it follows like a contact.
    const int x0 = r.past_coil
                       ? ClampCoordinate(std::max(int64_t{x} + 50,
                                                  int64_t{r.text_right} + 5))
                       : ClampCoordinate(std::max({int64_t{room_.coil_column},
                                                   int64_t{x} + 50,
                                                   int64_t{r.text_right} + 5}));
    const int shift0 =
        std::max({r.past_coil ? kUnshifted : 0, Shifted(r.x_shift, 50),
                  Shifted(r.text_shift, 5)});
    if (!r.past_coil) {
      coil_need_ = std::max(coil_need_, x0);
      coil_extent_ =
          std::max(coil_extent_, MeasureText(ToUtf8(Operand(1))).width - 5);
    }
    r.past_coil = true;
    PlaceWidened(canvas, r, i, kind, x0, shift0, y - 25, y + 25);
    return;
  }
  DrawLine(canvas, x, y, kCoilColumn, y);
  r.x = kCoilColumn;
  const std::string_view tag = Operand(1);
  const std::vector<std::string> note = TagNote(i, tag);
  DrawDescription(canvas, r.x - 5, y - 25, note);
  int height = r.h;
  DrawElement(canvas, r.x, y, kind, ToUtf8(tag), height);
  SetHeight(r, height);
  SetEntry(i, 640, 700, y - 25 - 12 * static_cast<int>(note.size()), y + 25);
}

void LayoutPass::BranchStart(Canvas& canvas, int i) {
  const int upper = state_.current_row();
  LayoutState::Row& r = state_.rows[upper];
  const int x = r.x;
  const int y = r.y;
  DrawLine(canvas, x, y, x + 50, y);
  MoveRow(r, ClampCoordinate(int64_t{x} + 50), Shifted(r.x_shift, 50));
  LayoutState::Group group;
  group.branch_x = r.x;
  group.branch_shift = r.x_shift;
  group.branch_y = y;
  group.upper_row = upper;
  group.first_lower = static_cast<int>(state_.rows.size());
  state_.groups.push_back(group);
  state_.open_height += 50;  // the lower row to come
  SetEntry(i, x + 43, x + 60, y - 5, y + 10);
}

void LayoutPass::BranchNext(Canvas& canvas, int i) {
  if (state_.groups.empty()) {
    throw LayoutError(
        "NXB without an open BST on line " + std::to_string(i + 1), i);
  }
  LayoutState::Group& group = state_.groups.back();
  // A new row starts at the branch point, below everything the previous row
  // holds: its own height and the lower rows of groups nested in it.
  const LayoutState::Row& previous =
      group.pending ? state_.rows[group.upper_row] : state_.rows.back();
  const int top = group.pending ? group.branch_y : previous.y0;
  const int x = group.branch_x;
  // Below that, the room the descriptions over the new row take.
  const int head = HeadRoom(++state_.rung_rows);
  const int y =
      ClampCoordinate(int64_t{top} + previous.h + group.nested + head);
  LayoutState::Row lower;
  if (group.ghost >= 0) {
    // The branch point was carried here from a band above: the row starts
    // at this band's left with the marker that carries it.
    lower.text_right = ContinuationMarker(canvas, y, group.ghost);
    group.ghost = -1;
  } else {
    DrawLine(canvas, x, top, x, y);
  }
  SetEntry(i, x - 7, x + 10, top + 55, y + 10);
  lower.x = x;
  lower.x_shift = group.branch_shift;
  lower.y = y;
  lower.y0 = y;
  lower.gap = ClampCoordinate(int64_t{group.nested} + head);
  state_.open_height += lower.h + lower.gap - (group.pending ? 50 : 0);
  group.pending = false;
  group.nested = 0;
  state_.rows.push_back(lower);
}

void LayoutPass::BranchEnd(Canvas& canvas, int i) {
  if (state_.groups.empty()) {
    throw LayoutError(
        "BND without an open BST on line " + std::to_string(i + 1), i);
  }
  const LayoutState::Group group = state_.groups.back();
  LayoutState::Row& upper = state_.rows[group.upper_row];
  const auto lower_begin = state_.rows.begin() + group.first_lower;
  const auto lower_end = state_.rows.end();
  int longest = upper.x;
  int longest_shift = upper.x_shift;
  for (auto r = lower_begin; r != lower_end; ++r) {
    longest = std::max(longest, r->x);
    longest_shift = std::max(longest_shift, r->x_shift);
  }
  // Every row joins 50 pixels right of the longest one; with room made,
  // also right of the lower rows' texts, which the join's wire would cross.
  int64_t join_x = int64_t{longest} + 50;
  int join_shift = Shifted(longest_shift, 50);
  if (room_.widen) {
    for (auto r = lower_begin; r != lower_end; ++r) {
      join_x = std::max(join_x, int64_t{r->text_right} + 5);
      join_shift = std::max(join_shift, Shifted(r->text_shift, 5));
    }
  }
  const int join = ClampCoordinate(join_x);
  const int upper_y = upper.y;
  DrawLine(canvas, upper.x, upper_y, join, upper_y);
  MoveRow(upper, join, join_shift);
  int bottom = upper_y;
  int64_t extent = group.nested;
  for (auto r = lower_begin; r != lower_end; ++r) {
    DrawLine(canvas, r->x, r->y, join, r->y);
    bottom = r->y;
    extent += r->h + r->gap;
  }
  if (lower_begin != lower_end) DrawLine(canvas, join, bottom, join, upper_y);
  SetEntry(i, join - 7, join + 10, upper_y - 5, bottom + 10);
  state_.open_height -= extent - group.nested + (group.pending ? 50 : 0);
  state_.rows.erase(lower_begin, lower_end);
  state_.groups.pop_back();
  if (!state_.groups.empty()) {
    int& nested = state_.groups.back().nested;
    nested = std::max(nested, ClampCoordinate(extent));
  }
}

void LayoutPass::UseRemarkFont(Canvas& canvas, Color color) {
  canvas.SetFontColor(color);
  canvas.SetFontFace("宋体");
  canvas.SetFontSize(10);
}

bool LayoutPass::Wraps() const { return room_.widen && sections_; }

void LayoutPass::Wrap(std::string_view utf8,
                      std::vector<std::string_view>* lines) {
  // Clear of the rail by a little, as the rail stands clear of texts.
  const int width = std::max(room_.right_rail, kRightRail) - kTextLeft - 10;
  WrapText(utf8, width, lines);
}

void LayoutPass::Remark(Canvas& canvas, int i) {
  LayoutState::Row& r = row();
  const int y = r.y;
  if (Wraps()) {
    // A section's remark wraps at its rail; what follows moves down by the
    // lines it took.
    remark_text_.assign(ToUtf8(Operand(1)));
    remark_lines_.clear();
    Wrap(remark_text_, &remark_lines_);
    const int64_t more = 13 * (static_cast<int64_t>(remark_lines_.size()) - 1);
    SetEntry(i, 52, room_.right_rail, y - 15,
             ClampCoordinate(int64_t{y} + 5 + more));
    UseRemarkFont(canvas, kGreen);
    for (size_t k = 0; k < remark_lines_.size(); ++k) {
      DrawLabel(canvas, kTextLeft,
                ClampCoordinate(int64_t{y} - 15 + 13 * static_cast<int64_t>(k)),
                remark_lines_[k]);
    }
    PrepareCanvas(canvas);
    r.y = ClampCoordinate(int64_t{y} + 40 + more);
    return;
  }
  SetEntry(i, 52, room_.right_rail, y - 15, y + 5);
  UseRemarkFont(canvas, kGreen);
  const std::string_view remark = ToUtf8(Operand(1));
  Reach(kTextLeft, remark);
  DrawLabel(canvas, kTextLeft, y - 15, remark);
  PrepareCanvas(canvas);
  r.y = ClampCoordinate(int64_t{y} + 40);
}

void LayoutPass::TextBlock(Canvas& canvas, int i) {
  LayoutState::Row& r = row();
  const int y = r.y;
  // A section's comment wraps each of its lines at the section's rail; a
  // comment drawn again for the next page of it is wrapped once.
  if (Wraps() && (wrapped_line_ != static_cast<size_t>(i) ||
                  wrapped_width_ != room_.right_rail)) {
    wrapped_.clear();
    wrap_text_.clear();
    std::vector<size_t> ends;
    for (size_t j = 1; j < tokens_->size(); ++j) {
      wrap_text_.append(ToUtf8((*tokens_)[j]));
      ends.push_back(wrap_text_.size());
    }
    size_t begin = 0;
    for (const size_t end : ends) {
      Wrap(std::string_view(wrap_text_).substr(begin, end - begin), &wrapped_);
      begin = end;
    }
    wrapped_line_ = static_cast<size_t>(i);
    wrapped_width_ = room_.right_rail;
  }
  // With room made, the box and the step down hold every line: what follows
  // starts below the last one, clear of a block's name 27 above its wire.
  const int64_t lines = Wraps() ? static_cast<int64_t>(wrapped_.size())
                                : static_cast<int64_t>(tokens_->size()) - 1;
  const int64_t first_y = int64_t{y} - 15 - kTextBlockRise;
  const int64_t last_bottom = first_y + 13 * lines;
  SetEntry(i, 52, room_.right_rail, y - 15,
           room_.widen ? ClampCoordinate(std::max(last_bottom, int64_t{y} + 25))
                       : y + 25);
  UseRemarkFont(canvas, kRed);
  // Only the lines near the rows the canvas shows are drawn: a comment of
  // many pages costs each page its own lines. A line's text reaches no
  // further than a line above and below its row.
  int64_t begin = 0, end = lines;
  if (canvas.shown_top() != INT_MIN || canvas.shown_bottom() != INT_MAX) {
    const int64_t top = int64_t{canvas.origin_y()} + canvas.shown_top() - 13;
    const int64_t bottom =
        int64_t{canvas.origin_y()} + canvas.shown_bottom() + 13;
    begin = std::clamp<int64_t>((top - first_y) / 13 - 1, 0, lines);
    end = std::clamp<int64_t>((bottom - first_y) / 13 + 2, begin, lines);
  }
  for (int64_t j = begin; j < end; ++j) {
    const int64_t label_y = first_y + 13 * j;
    const std::string_view text =
        Wraps() ? wrapped_[static_cast<size_t>(j)]
                : ToUtf8((*tokens_)[static_cast<size_t>(j) + 1]);
    Reach(kTextLeft, text);
    DrawLabel(canvas, kTextLeft, ClampCoordinate(label_y), text);
  }
  PrepareCanvas(canvas);
  int64_t step = state_.rung_height;
  if (room_.widen) step = std::max(step, 13 * lines + 7);
  r.y = ClampCoordinate(int64_t{y} + step);
}

void LayoutPass::RungEnd(Canvas& canvas, int i) {
  LayoutState::Row& r = row();
  const int x = r.x;
  const int y = r.y;
  DrawLine(canvas, x, y, room_.right_rail, y);
  // The number stands right of the rung start's entry as the pass leaves
  // it; an EOR on line 0 before any SOR is that entry itself.
  const int start_left =
      state_.rung_start == i ? x + 40 : state_.rung_start_left;
  // Five digits end clear of the left rail; a number past 99,999 starts
  // further left by its further digits, so that it ends there too.
  const std::string number = RungNumber(state_.rung_number);
  const int further =
      number.size() > 5 ? MeasureText(number).width - MeasureText("00000").width
                        : 0;
  if (!state_.number_drawn) {
    DrawLabel(canvas, start_left + 15 - further, y - 8, number);
  }
  state_.number_drawn = false;
  state_.markers = 0;
  SetEntry(i, x + 40, x + 60, y - 15, y + 25);
  MoveRow(r, kLeftRail, kUnshifted);
  r.text_right = 0;
  r.text_shift = kUnshifted;
  r.past_coil = false;
  r.y = ClampCoordinate(int64_t{y} + state_.rung_height);
  r.y0 = r.y;
  SetHeight(r, 50);
  state_.rung_height = 50;
  ++state_.rung_number;
  boxes_->SetBottom(state_.rung_start, r.y);
}

void LayoutPass::ProgramEnd(Canvas& canvas) {
  const LayoutState::Row& r = row();
  const int x = r.x;
  const int y = r.y;
  DrawLine(canvas, x, y, room_.right_rail, y);
  DrawLabel(canvas, x - 40, y + 10, "          ");
  DrawLabel(canvas, x - 40, y + 15, "          ");
  DrawLabel(canvas, x - 45, y + 5, " [END] ");
}

void LayoutPass::FunctionBlock(Canvas& canvas, int i) {
  LayoutState::Row& r = row();
  const int x = r.x;
  const int y = r.y;
  // With room made, the box starts clear of the texts before it. Its top
  // line runs through a tag's row, and a tag's last glyph reaches the end
  // of its cell: an export's box keeps the gap a contact keeps. (A plain
  // listing keeps the place its pictures have always had.)
  const int gap = sections_ != nullptr ? 5 : 0;
  const int x0 = room_.widen
                     ? ClampCoordinate(std::max(int64_t{x} + 40,
                                                int64_t{r.text_right} + gap))
                     : ClampCoordinate(int64_t{x} + 40);
  const int shift0 =
      room_.widen ? std::max(Shifted(r.x_shift, 40), Shifted(r.text_shift, gap))
                  : Shifted(r.x_shift, 40);
  DrawLine(canvas, x, y, x0, y);
  const int left = room_.widen ? x0 - 10 : x + 30;
  const size_t n = tokens_->size() - 1;
  pairs_.resize(n);
  for (size_t j = 1; j <= n; ++j) {
    std::string& label = pairs_[j - 1].label;
    label.assign("S");
    label += std::to_string(j);
    pairs_[j - 1].value.assign(ToUtf8((*tokens_)[j]));
    pairs_[j - 1].description.clear();
  }
  if (listing_.annotations() != nullptr) ExportOperands(i);
  std::string name(ToUtf8((*tokens_)[0]));
  int height = r.h;
  int end = x0;
  if (room_.widen) {
    DrawRoomyBlock(canvas, end, y, name, pairs_, height);
    const int64_t name_end = 15 + int64_t{MeasureText(name).width};
    r.text_right =
        std::max(r.text_right, ClampCoordinate(int64_t{x0} + name_end));
    r.text_shift = std::max(r.text_shift, Shifted(shift0, name_end));
    text_reach_ = std::max(text_reach_, r.text_right);
    text_shift_ = std::max(text_shift_, r.text_shift);
  } else {
    DrawBlock(canvas, end, y, name, static_cast<int>(n), pairs_, height);
  }
  MoveRow(r, end, Shifted(shift0, int64_t{end} - x0));
  SetHeight(r, height);
  SetEntry(i, left, r.x + 10, y - kBlockTopAboveWire, y + r.h - 75);
  pairs_.clear();
}

std::vector<std::string> LayoutPass::TagNote(int i, std::string_view tag) {
  const Annotations* notes = listing_.descriptions();
  if (notes == nullptr) return {};
  const std::string_view text = notes->Description(static_cast<size_t>(i), tag);
  if (text.empty()) return {};
  // The width of the element: its symbol and the room to the next, or its
  // tag's.
  const int width =
      std::max(60, MeasureText(listing_.ToUtf8(tag, &scratch_)).width);
  return DescriptionLines(text, width);
}

int LayoutPass::HeadRoom(int row) {
  if (listing_.descriptions() == nullptr || row < 0) return 0;
  if (heads_for_ != state_.rung_start) PlanHeadRooms(state_.rung_start);
  return static_cast<size_t>(row) < heads_.size()
             ? heads_[static_cast<size_t>(row)]
             : 0;
}

void LayoutPass::PlanHeadRooms(int sor) {
  heads_for_ = sor;
  heads_.assign(1, 0);
  // The rows as the pass opens them: each NXB begins the next; a line
  // draws on the current row, as LayoutState::current_row has it.
  struct Open {
    size_t upper;        // index into rows
    size_t first_lower;  // index into rows
    bool pending = true;
  };
  std::vector<size_t> rows = {0};  // row numbers of the open rows
  std::vector<Open> groups;
  for (size_t line = static_cast<size_t>(sor) + 1; line < listing_.size();
       ++line) {
    Tokenize(listing_.line(line), &scan_tokens_, listing_.encoding());
    if (scan_tokens_.empty()) continue;
    const Drawn drawn = DrawnAs(scan_tokens_[0]);
    if (drawn == Drawn::kRungStart || drawn == Drawn::kRungEnd ||
        drawn == Drawn::kProgramEnd) {
      break;
    }
    const size_t current =
        groups.empty()
            ? 0
            : (groups.back().pending ? groups.back().upper : rows.size() - 1);
    if (drawn == Drawn::kBranchStart) {
      groups.push_back({current, rows.size()});
    } else if (drawn == Drawn::kBranchNext) {
      if (groups.empty()) break;  // the pass stops there
      groups.back().pending = false;
      rows.push_back(heads_.size());
      heads_.push_back(0);
    } else if (drawn == Drawn::kBranchEnd) {
      if (groups.empty()) break;
      rows.resize(groups.back().first_lower);
      groups.pop_back();
    } else if (IsSymbol(drawn) && scan_tokens_.size() > 1) {
      // TagNote's lines, as the pass will draw them.
      const Tokens tokens = scan_tokens_;
      const int lines =
          static_cast<int>(TagNote(static_cast<int>(line), tokens[1]).size());
      int& head = heads_[rows[current]];
      head = std::max(head, 12 * lines);
    }
  }
}

void LayoutPass::ExportOperands(int i) {
  const Annotations& notes = *listing_.annotations();
  const Annotations* descriptions = listing_.descriptions();
  const Instruction* instruction = FindInstruction(tokens_->mnemonic());
  const std::vector<std::string>* declared =
      instruction == nullptr ? notes.OperandNames((*tokens_)[0]) : nullptr;
  const size_t line = static_cast<size_t>(i);
  for (size_t j = 1; j < tokens_->size(); ++j) {
    OperandPair& pair = pairs_[j - 1];
    const ladder::Operand operand = OperandOf(instruction, *tokens_, j);
    std::string_view name = operand.name;
    if (declared != nullptr && j <= declared->size()) name = (*declared)[j - 1];
    if (!name.empty()) pair.label.assign(name);
    // A timer's or counter's preset or accumulated value left to its tag:
    // the value the export holds there.
    if ((*tokens_)[j] == "?" && (name == "Preset" || name == "Accum") &&
        tokens_->size() > 1) {
      const std::string_view value =
          notes.Value(line, (*tokens_)[1], name == "Preset" ? "PRE" : "ACC");
      if (!value.empty()) pair.value.assign(value);
    }
    if (descriptions != nullptr &&
        (IsTagRole(operand.role) || declared != nullptr)) {
      pair.description.assign(descriptions->Description(line, (*tokens_)[j]));
    }
  }
}

}  // namespace ladder
