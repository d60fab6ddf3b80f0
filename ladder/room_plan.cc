#include "ladder/room_plan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "ladder/error.h"
#include "ladder/extent_canvas.h"
#include "ladder/fit.h"
#include "ladder/tokenizer.h"

namespace ladder {
namespace {

// How far right a pass (or a piece of one) reached.
struct Reach {
  int coil_need = kCoilColumn;
  int text_reach = 0;
  int line_right = 0;
  void Add(const Reach& other) {
    coil_need = std::max(coil_need, other.coil_need);
    text_reach = std::max(text_reach, other.text_reach);
    line_right = std::max(line_right, other.line_right);
  }
};

struct Piece {
  size_t begin = 0;
  size_t end = 0;
  LayoutState last;      // the state the piece leaves
  bool stopped = false;  // at a line the pass cannot draw
  Reach reach;
};

// Lays out lines [begin, end) with `room` from `start`, measuring.
void Measure(const Listing& listing, const Room& room, const LayoutState& start,
             Piece* piece) {
  DiscardSink nowhere;
  LayoutPass pass(listing, &nowhere, room);
  pass.state() = start;
  ExtentCanvas canvas;
  canvas.set_measure_right(true);
  LayoutPass::PrepareCanvas(canvas);
  try {
    pass.Run(canvas, piece->begin, piece->end);
  } catch (const LayoutError&) {
    piece->stopped = true;
  }
  piece->last = std::move(pass.state());
  piece->reach = {pass.coil_need(), pass.text_reach(), canvas.line_right()};
}

// Whether a pass that reaches a line in `state` goes on exactly as far
// right as one that starts there afresh: one row at the left rail with no
// texts or coil on it, and no open group. How far down it is, the rung's
// number and the heights do not move anything across.
bool StartsAfresh(const LayoutState& state) {
  if (state.rows.size() != 1 || !state.groups.empty()) return false;
  const LayoutState::Row& row = state.rows.front();
  return row.x == kLeftRail && row.text_right == 0 && !row.past_coil;
}

// The first line at or after `line`, and before `limit`, that starts a
// rung; `limit` when none does.
size_t RungStartFrom(const Listing& listing, size_t line, size_t limit) {
  Tokens tokens;
  for (; line < limit; ++line) {
    Tokenize(listing.line(line), &tokens, listing.encoding());
    if (!tokens.empty() && tokens[0] == "SOR") return line;
  }
  return limit;
}

// How far right the whole pass with `room` reaches.
Reach MeasureAll(const Listing& listing, const Room& room, size_t piece_lines) {
  const size_t lines = listing.size();
  const size_t threads =
      std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t count =
      std::clamp<size_t>(lines / std::max<size_t>(piece_lines, 1), 1, threads);
  std::vector<Piece> pieces;
  for (size_t k = 0; k < count; ++k) {
    const size_t begin =
        k == 0 ? 0 : RungStartFrom(listing, k * (lines / count), lines);
    if (!pieces.empty() && begin <= pieces.back().begin) continue;
    if (!pieces.empty()) pieces.back().end = begin;
    Piece& piece = pieces.emplace_back();
    piece.begin = begin;
    piece.end = lines;
  }
  const LayoutState fresh;
  {
    std::vector<std::jthread> workers;
    for (size_t k = 1; k < pieces.size(); ++k) {
      workers.emplace_back(
          [&, k] { Measure(listing, room, fresh, &pieces[k]); });
    }
    Measure(listing, room, fresh, &pieces.front());
  }
  Reach reach = pieces.front().reach;
  for (size_t k = 1; k < pieces.size(); ++k) {
    const Piece& before = pieces[k - 1];
    if (before.stopped) break;
    if (!StartsAfresh(before.last)) {
      pieces[k].stopped = false;
      Measure(listing, room, before.last, &pieces[k]);
    }
    reach.Add(pieces[k].reach);
  }
  return reach;
}

}  // namespace

int RightRailColumn(int coil_column, int line_right, int text_right) {
  return std::max({kRightRail, coil_column + (kRightRail - kCoilColumn),
                   ClampCoordinate(int64_t{line_right} + 50),
                   ClampCoordinate(int64_t{text_right} + 10)});
}

Room RoomColumns(const Listing& listing, size_t piece_lines) {
  Room room;
  room.widen = true;
  // The rung ends' wires reach no further while the rail's column is
  // measured.
  room.right_rail = kLeftRail;
  room.coil_column = MeasureAll(listing, room, piece_lines).coil_need;
  const Reach reach = MeasureAll(listing, room, piece_lines);
  room.right_rail =
      RightRailColumn(room.coil_column, reach.line_right, reach.text_reach);
  return room;
}

Room PlanRoom(const Listing& listing) {
  FitCheck fit;
  {
    DiscardSink nowhere;
    LayoutPass pass(listing, &nowhere);
    ExtentCanvas fixed;
    fixed.set_fit(&fit);
    LayoutPass::PrepareCanvas(fixed);
    try {
      pass.Run(fixed, 0, listing.size());
    } catch (const LayoutError&) {
    }
  }
  if (fit.fits()) return Room{};
  return RoomColumns(listing);
}

}  // namespace ladder
