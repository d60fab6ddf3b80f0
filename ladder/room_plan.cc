#include "ladder/room_plan.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ladder/diagram.h"
#include "ladder/error.h"
#include "ladder/extent_canvas.h"
#include "ladder/fit.h"
#include "ladder/pieces.h"
#include "ladder/tokenizer.h"

namespace ladder {
namespace {

// How far right a pass (or a piece of one) reached.
struct Reach {
  int coil_need = kCoilColumn;
  int coil_extent = 20;
  bool cut_follows_column = false;
  int text_reach = 0;
  int line_right = 0;
  int line_shift = kUnshifted;
  int text_shift = kUnshifted;
  void Add(const Reach& other) {
    coil_need = std::max(coil_need, other.coil_need);
    coil_extent = std::max(coil_extent, other.coil_extent);
    cut_follows_column = cut_follows_column || other.cut_follows_column;
    text_reach = std::max(text_reach, other.text_reach);
    line_right = std::max(line_right, other.line_right);
    line_shift = std::max(line_shift, other.line_shift);
    text_shift = std::max(text_shift, other.text_shift);
  }
};

struct MeasuredPiece {
  LineRange lines;
  LayoutState last;      // the state the piece leaves
  bool stopped = false;  // at a line the pass cannot draw
  // How far right it reached in each section it lies in, by section.
  std::vector<std::pair<size_t, Reach>> reaches;
};

// Lays out the piece's lines with `room` from `start`, measuring section by
// section.
void Measure(const Listing& listing, const Room& room, const LayoutState& start,
             MeasuredPiece* piece) {
  DiscardSink nowhere;
  LayoutPass pass(listing, &nowhere, room);
  pass.state() = start;
  ExtentCanvas canvas;
  canvas.set_measure_right(true);
  LayoutPass::PrepareCanvas(canvas);
  piece->stopped = false;
  piece->reaches.clear();
  const Sections* sections = listing.sections();
  size_t begin = piece->lines.begin;
  size_t section = sections ? sections->SectionOf(begin) : 0;
  do {
    const size_t next = sections && section + 1 < sections->begins.size()
                            ? sections->begins[section + 1]
                            : SIZE_MAX;
    const size_t end = std::min(piece->lines.end, std::max(next, begin));
    try {
      pass.Run(canvas, begin, end);
    } catch (const LayoutError&) {
      piece->stopped = true;
    }
    piece->reaches.emplace_back(
        section,
        Reach{pass.coil_need(), pass.coil_extent(), pass.cut_follows_column(),
              pass.text_reach(), canvas.line_right(), pass.line_shift(),
              pass.text_shift()});
    pass.ResetReach();
    canvas.ResetLineRight();
    begin = end;
    ++section;
  } while (!piece->stopped && begin < piece->lines.end);
  piece->last = std::move(pass.state());
}

// Whether a pass that reaches a line in `state` goes on exactly as far
// right as one that starts there afresh: one row at the left rail with no
// texts or coil on it, and no open group. How far down it is, the rung's
// number and the heights do not move anything across.
bool StartsAfresh(const LayoutState& state) {
  if (state.rows.size() != 1 || !state.groups.empty()) return false;
  const LayoutState::Row& row = state.rows.front();
  return row.x == kLeftRail && row.text_right == 0 && !row.past_coil &&
         row.x_shift == kUnshifted && row.text_shift == kUnshifted;
}

// How far right the whole pass with `room` reaches, in each section.
std::vector<Reach> MeasureAll(const Listing& listing, const Room& room,
                              size_t piece_lines) {
  std::vector<MeasuredPiece> pieces;
  for (const LineRange& lines : RungPieces(listing, piece_lines)) {
    pieces.emplace_back().lines = lines;
  }
  const LayoutState fresh;
  OnThreads(pieces.size(),
            [&](size_t k) { Measure(listing, room, fresh, &pieces[k]); });
  const Sections* sections = listing.sections();
  std::vector<Reach> reach(
      sections ? std::max<size_t>(1, sections->begins.size()) : 1);
  const auto add = [&](const MeasuredPiece& piece) {
    for (const auto& [section, part] : piece.reaches) reach[section].Add(part);
  };
  add(pieces.front());
  for (size_t k = 1; k < pieces.size(); ++k) {
    const MeasuredPiece& before = pieces[k - 1];
    if (before.stopped) break;
    if (!StartsAfresh(before.last))
      Measure(listing, room, before.last, &pieces[k]);
    add(pieces[k]);
  }
  return reach;
}

// The fixed layout checked against FitCheck from a state at a line on,
// stretch by stretch, forgetting the cells nothing later can meet.
class FitRun {
 public:
  FitRun(const Listing& listing, const LayoutState& start, const FitCheck& fit,
         size_t begin)
      : pass_(listing, &nowhere_), fit_(fit), next_(begin) {
    pass_.state() = start;
    canvas_.set_fit(&fit_);
    LayoutPass::PrepareCanvas(canvas_);
  }
  FitRun(const FitRun&) = delete;
  FitRun& operator=(const FitRun&) = delete;

  // Goes on up to line `end`, or until a text is hidden, a line stops the
  // pass, or `enough` (checked between stretches) says so.
  template <typename Enough>
  void RunTo(size_t end, const Enough& enough) {
    while (next_ < end && fit_.fits() && !stopped_ && !enough()) {
      fit_.Forget(pass_.state().FitHorizon());
      const size_t stop = std::min(end, next_ + Diagram::kStretchLines);
      try {
        pass_.Run(canvas_, next_, stop);
      } catch (const LayoutError&) {
        stopped_ = true;
      }
      next_ = stop;
    }
  }
  void RunTo(size_t end) {
    RunTo(end, [] { return false; });
  }

  bool fits() const { return fit_.fits(); }
  bool stopped() const { return stopped_; }
  const LayoutState& state() const { return pass_.state(); }
  const FitCheck& fit() const { return fit_; }

 private:
  DiscardSink nowhere_;
  LayoutPass pass_;
  ExtentCanvas canvas_;
  FitCheck fit_;
  size_t next_;
  bool stopped_ = false;
};

// Whether a fixed layout that reaches a line in `state` draws from there
// what one that starts there afresh with the same rung number draws, moved
// down: one row at the left rail at its first wire, of the first height,
// and no open group.
bool StartsAfreshBelow(const LayoutState& state, int rung_number) {
  if (!StartsAfresh(state)) return false;
  const LayoutState::Row& row = state.rows.front();
  const LayoutState::Row first;
  return row.y == row.y0 && row.h == first.h && row.gap == first.gap &&
         state.rung_height == LayoutState{}.rung_height &&
         state.open_height == LayoutState{}.open_height &&
         state.rung_number == rung_number;
}

// How the rung numbers move over a range of lines: every EOR counts one
// on; a numbering of the listing's sections sets the number anew.
struct RungCount {
  int ends = 0;      // the number after the range, less the one before it
  bool set = false;  // unless a numbering set it: then the number itself
};

RungCount RungEndsIn(const Listing& listing, const LineRange& lines) {
  Tokens tokens;
  RungCount count;
  const Sections* sections = listing.sections();
  size_t numbering = sections ? sections->NumberingFrom(lines.begin) : 0;
  for (size_t line = lines.begin; line < lines.end; ++line) {
    if (sections && numbering < sections->numbering.size() &&
        sections->numbering[numbering].line == line) {
      count.ends = sections->numbering[numbering++].number;
      count.set = true;
    }
    TokenizeLine(listing, line, &tokens);
    count.ends += !tokens.empty() && tokens[0] == "EOR";
  }
  return count;
}

// Lines of the first piece checked before the others start.
constexpr size_t kFirstLook = 4096;

}  // namespace

int RightRailColumn(int coil_column, int line_right, int text_right) {
  return std::max({kRightRail, coil_column + (kRightRail - kCoilColumn),
                   ClampCoordinate(int64_t{line_right} + 50),
                   ClampCoordinate(int64_t{text_right} + 10)});
}

Room RoomColumns(const Listing& listing, size_t piece_lines) {
  Room measuring;
  measuring.widen = true;
  // The rung ends' wires reach no further while the rail's column is
  // measured.
  measuring.right_rail = kLeftRail;
  const std::vector<Reach> first = MeasureAll(listing, measuring, piece_lines);
  // A value of the pass with the coil column C that this one measured is
  // the larger of C + shift and one of its own, which this pass's value
  // bounds; with the wider column C' the value is therefore the larger of
  // C' + shift and this pass's value. That holds while nothing reaches the
  // bounds coordinates are held in; near them, the pass is made again. Each
  // section starts afresh at the left rail, so this holds for each.
  constexpr int64_t kExactBelow = int64_t{1} << 29;
  std::vector<Columns> columns(first.size());
  // Rungs that wrap are cut where they would pass the width: the column
  // stands where the widest row's first coil and its tag still fit before
  // the limit. The cuts are decided alike with any column unless one was
  // decided at an x that follows the column; then the rail is measured
  // again.
  const bool wraps =
      listing.sections() && listing.wrap_width() != Listing::kNoWrap;
  const int limit = WrapLimit(listing);
  bool exact = true;
  for (size_t k = 0; k < first.size(); ++k) {
    const Reach& reach = first[k];
    const int coil =
        wraps ? std::max(kCoilColumn,
                         std::min(reach.coil_need, limit - reach.coil_extent))
              : reach.coil_need;
    const auto wider = [&](int value, int shift) {
      return shift == kUnshifted
                 ? int64_t{value}
                 : std::max(int64_t{value}, int64_t{coil} + shift);
    };
    const int64_t line_right = wider(reach.line_right, reach.line_shift);
    const int64_t text_reach = wider(reach.text_reach, reach.text_shift);
    columns[k].coil_column = coil;
    if (std::max({line_right, text_reach, int64_t{coil}}) >= kExactBelow ||
        reach.cut_follows_column) {
      exact = false;
      continue;
    }
    columns[k].right_rail = RightRailColumn(coil, static_cast<int>(line_right),
                                            static_cast<int>(text_reach));
  }
  if (!exact) {
    std::vector<Columns> again = columns;
    for (Columns& c : again) c.right_rail = kLeftRail;
    measuring.sections =
        std::make_shared<const std::vector<Columns>>(std::move(again));
    measuring.coil_column = columns.front().coil_column;
    const std::vector<Reach> reach =
        MeasureAll(listing, measuring, piece_lines);
    for (size_t k = 0; k < columns.size(); ++k) {
      columns[k].right_rail = RightRailColumn(
          columns[k].coil_column, reach[k].line_right, reach[k].text_reach);
    }
  }
  Room room;
  room.widen = true;
  room.coil_column = room.right_rail = 0;
  for (const Columns& c : columns) {
    room.coil_column = std::max(room.coil_column, c.coil_column);
    room.right_rail = std::max(room.right_rail, c.right_rail);
  }
  if (listing.sections()) {
    room.sections =
        std::make_shared<const std::vector<Columns>>(std::move(columns));
  }
  return room;
}

bool FixedLayoutFits(const Listing& listing, size_t piece_lines) {
  const std::vector<LineRange> pieces = RungPieces(listing, piece_lines);
  const size_t count = pieces.size();
  // Most listings that do not fit hide a text in their first rungs: the
  // first piece is checked a little way before the others start.
  std::vector<std::unique_ptr<FitRun>> runs(count);
  runs[0] = std::make_unique<FitRun>(listing, LayoutState{}, FitCheck{}, 0);
  runs[0]->RunTo(std::min(pieces[0].end, kFirstLook));
  if (!runs[0]->fits()) return false;
  // A piece's rung numbers are drawn, and their widths count: each piece
  // starts from the number of rungs that end before it.
  std::vector<int> first_rung(count, 0);
  if (count > 1) {
    std::vector<RungCount> ends(count);
    OnThreads(count - 1,
              [&](size_t k) { ends[k] = RungEndsIn(listing, pieces[k]); });
    for (size_t k = 1; k < count; ++k) {
      first_rung[k] = ends[k - 1].set ? ends[k - 1].ends
                                      : first_rung[k - 1] + ends[k - 1].ends;
    }
  }
  // Each piece is checked from the start of its first rung; a text hidden
  // in the first decides at once.
  std::atomic<bool> hidden_first{false};
  OnThreads(count, [&](size_t k) {
    if (k == 0) {
      runs[k]->RunTo(pieces[k].end);
      if (!runs[k]->fits()) hidden_first = true;
      return;
    }
    LayoutState start;
    start.rung_number = first_rung[k];
    runs[k] =
        std::make_unique<FitRun>(listing, start, FitCheck{}, pieces[k].begin);
    runs[k]->RunTo(pieces[k].end, [&] { return hidden_first.load(); });
  });
  if (!runs[0]->fits()) return false;
  for (size_t k = 1; k < count; ++k) {
    const FitRun& before = *runs[k - 1];
    if (before.stopped()) return true;  // nothing after it is drawn
    if (!StartsAfreshBelow(before.state(), first_rung[k])) {
      // Checked again from where the pass before it really leaves off.
      runs[k] = std::make_unique<FitRun>(listing, before.state(), before.fit(),
                                         pieces[k].begin);
      runs[k]->RunTo(pieces[k].end);
      if (!runs[k]->fits()) return false;
      continue;
    }
    // Its own texts and lines are checked against each other; those of
    // the pieces before it can meet only its first few: the check before
    // goes on into it until it has forgotten every cell it held.
    if (!runs[k]->fits()) return false;
    FitRun seam(listing, before.state(), before.fit(), pieces[k].begin);
    const int mark = seam.fit().Mark();
    seam.RunTo(listing.size(),
               [&] { return seam.fit().ForgotAllBefore(mark); });
    if (!seam.fits()) return false;
  }
  return true;
}

Room PlanRoom(const Listing& listing, size_t piece_lines) {
  if (FixedLayoutFits(listing, piece_lines)) return Room{};
  return RoomColumns(listing, piece_lines);
}

}  // namespace ladder
