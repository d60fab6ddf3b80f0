#include "compare/change_marks.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "compare/change_sheet.h"

namespace compare {

namespace {

// Where a routine removed at `r` of the diff stood in the new version:
// above the first line of the routine that now follows it, else below the
// last rung there is, as for a removed rung at a routine's end. The line -1
// when the new version has no rung.
std::pair<int, bool> RemovedRoutinePlace(
    const std::vector<RoutineDiff>& routines, size_t r) {
  for (size_t n = r + 1; n < routines.size(); ++n) {
    const Routine* next = routines[n].new_routine;
    if (next == nullptr) continue;
    if (next->remark_line >= 0) return {next->remark_line, false};
    if (!next->rungs.empty()) return {next->rungs.front().sor_line, false};
  }
  for (size_t p = r; p-- > 0;) {
    const Routine* before = routines[p].new_routine;
    if (before != nullptr && !before->rungs.empty()) {
      return {before->rungs.back().sor_line, true};
    }
  }
  return {-1, false};
}

using Cell = ladder::FitCheck::Cell;

// Whether the outline of `r`, its lines taken a pixel wider each way for
// the pen's width, meets the cell `t` ([left, right) x [top, bottom)).
bool OutlineMeets(const ladder::ElementBox& r, const Cell& t) {
  const auto meets = [&t](int x1, int x2, int y1, int y2) {
    return x1 <= t.right - 1 && t.left <= x2 && y1 <= t.bottom - 1 &&
           t.top <= y2;
  };
  return meets(r.left - 1, r.right + 1, r.top - 1, r.top + 1) ||
         meets(r.left - 1, r.right + 1, r.bottom - 1, r.bottom + 1) ||
         meets(r.left - 1, r.left + 1, r.top - 1, r.bottom + 1) ||
         meets(r.right - 1, r.right + 1, r.top - 1, r.bottom + 1);
}

bool CenterInside(const ladder::ElementBox& r, const Cell& t) {
  const int64_t x = (int64_t{t.left} + t.right) / 2;
  const int64_t y = (int64_t{t.top} + t.bottom) / 2;
  return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

bool Clear(const ladder::ElementBox& r, std::span<const Cell> texts) {
  return std::none_of(texts.begin(), texts.end(),
                      [&r](const Cell& t) { return OutlineMeets(r, t); });
}

// Moves each side a text outside runs into back short of it.
ladder::ElementBox PullBack(ladder::ElementBox r, std::span<const Cell> texts) {
  for (int round = 0; round < 4; ++round) {
    bool moved = false;
    for (const Cell& t : texts) {
      if (!OutlineMeets(r, t) || CenterInside(r, t)) continue;
      const int64_t x = (int64_t{t.left} + t.right) / 2;
      const int64_t y = (int64_t{t.top} + t.bottom) / 2;
      ladder::ElementBox pulled = r;
      if (y >= r.bottom) {
        pulled.bottom = t.top - 3;
      } else if (y <= r.top) {
        pulled.top = t.bottom + 2;
      } else if (x >= r.right) {
        pulled.right = t.left - 3;
      } else {
        pulled.left = t.right + 2;
      }
      if (pulled.right - pulled.left < 6 || pulled.bottom - pulled.top < 6) {
        continue;
      }
      r = pulled;
      moved = true;
    }
    if (!moved) break;
  }
  return r;
}

}  // namespace

ladder::ElementBox ClearOfTexts(ladder::ElementBox frame,
                                std::span<const Cell> texts) {
  if (Clear(frame, texts)) return frame;
  // The texts it mostly holds are its element's: taken in whole.
  ladder::ElementBox grown = frame;
  for (int round = 0; round < 4; ++round) {
    bool grew = false;
    for (const Cell& t : texts) {
      if (!OutlineMeets(grown, t) || !CenterInside(grown, t)) continue;
      grown.left = std::min(grown.left, t.left - 3);
      grown.right = std::max(grown.right, t.right + 2);
      grown.top = std::min(grown.top, t.top - 3);
      grown.bottom = std::max(grown.bottom, t.bottom + 2);
      grew = true;
    }
    if (!grew) break;
  }
  grown = PullBack(grown, texts);
  if (Clear(grown, texts)) return grown;
  // Its texts and another's leave no room between them: it passes below
  // the texts in its upper half instead (a tag above its symbol).
  ladder::ElementBox below = frame;
  const int64_t middle = (int64_t{frame.top} + frame.bottom) / 2;
  for (const Cell& t : texts) {
    if (OutlineMeets(frame, t) && (int64_t{t.top} + t.bottom) / 2 < middle) {
      below.top = std::max(below.top, t.bottom + 2);
    }
  }
  if (below.bottom - below.top < 6) return grown;
  below = PullBack(below, texts);
  return Clear(below, texts) ? below : grown;
}

ChangeMarks::ChangeMarks(const ProgramDiff& diff) {
  for (size_t r = 0; r < diff.routines.size(); ++r) {
    const RoutineDiff& routine = diff.routines[r];
    const Kind kind = routine.kind();
    if (kind == Kind::kSame) continue;
    if (kind == Kind::kRemoved) {
      // A bar where it stood, as for a removed rung.
      const auto [place, below] = RemovedRoutinePlace(diff.routines, r);
      if (place >= 0) {
        marks_.push_back(
            {place, below ? Shape::kRemovedAfter : Shape::kRemoved});
        stops_.push_back(place);
      }
      continue;
    }
    const Routine& now = *routine.new_routine;
    if (kind == Kind::kAdded) {
      if (now.remark_line >= 0) {
        marks_.push_back({now.remark_line, Shape::kElement});
        stops_.push_back(now.remark_line);
      }
      for (const Rung& rung : now.rungs) {
        marks_.push_back({rung.sor_line, Shape::kRung});
        if (now.remark_line < 0) stops_.push_back(rung.sor_line);
      }
      continue;
    }
    // Removed rungs are marked on what follows them.
    for (size_t s = 0; s < routine.steps.size(); ++s) {
      const RungStep& step = routine.steps[s];
      if (step.kind == Kind::kSame) continue;
      if (step.kind == Kind::kAdded) {
        marks_.push_back({step.new_rung->sor_line, Shape::kRung});
        stops_.push_back(step.new_rung->sor_line);
      } else if (step.kind == Kind::kChanged) {
        const RungDelta delta = DescribeChange(*step.old_rung, *step.new_rung);
        marks_.push_back({step.new_rung->sor_line, Shape::kChanged});
        const std::span<const int> comment = step.new_rung->comment_lines;
        for (const int line : delta.new_lines) {
          const bool in_comment =
              std::find(comment.begin(), comment.end(), line) != comment.end();
          marks_.push_back(
              {line, in_comment ? Shape::kComment : Shape::kElement});
          if (!in_comment) focus_.try_emplace(step.new_rung->sor_line, line);
        }
        stops_.push_back(step.new_rung->sor_line);
      } else {
        // Above the rung that follows in the routine, else below its last,
        // else, when it has no rung left, where a routine after it would be
        // marked removed.
        int place = -1;
        Shape shape = Shape::kRemoved;
        for (size_t t = s + 1; t < routine.steps.size(); ++t) {
          if (routine.steps[t].new_rung != nullptr) {
            place = routine.steps[t].new_rung->sor_line;
            break;
          }
        }
        if (place < 0 && !now.rungs.empty()) {
          place = now.rungs.back().sor_line;
          shape = Shape::kRemovedAfter;
        }
        if (place < 0) {
          const auto [after, below] = RemovedRoutinePlace(diff.routines, r);
          if (after > now.remark_line) {
            place = after;
            shape = below ? Shape::kRemovedAfter : Shape::kRemoved;
          }
        }
        if (place < 0) place = now.remark_line;
        if (place < 0) continue;
        marks_.push_back({place, shape});
        stops_.push_back(place);
      }
    }
    // Lines outside the rungs are framed where the new version has them; a
    // line removed is marked on the rung that now follows where it stood,
    // as a removed rung is.
    for (const int line : routine.outside.new_lines) {
      marks_.push_back({line, Shape::kElement});
      stops_.push_back(line);
    }
    // Both go down the old version: the step that follows a line is found
    // from the one that followed the line before.
    size_t after = 0;
    for (const int line : routine.outside.old_lines) {
      while (after < routine.steps.size() &&
             (routine.steps[after].new_rung == nullptr ||
              routine.steps[after].old_rung == nullptr ||
              routine.steps[after].old_rung->sor_line < line)) {
        ++after;
      }
      int place = after < routine.steps.size()
                      ? routine.steps[after].new_rung->sor_line
                      : -1;
      Shape shape = Shape::kRemoved;
      if (place < 0 && !now.rungs.empty()) {
        place = now.rungs.back().sor_line;
        shape = Shape::kRemovedAfter;
      }
      if (place < 0) place = now.remark_line;
      if (place < 0) continue;
      marks_.push_back({place, shape});
      stops_.push_back(place);
    }
  }
  std::sort(stops_.begin(), stops_.end());
  stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
}

int ChangeMarks::StopFocus(int stop) const {
  const auto found = focus_.find(stop);
  return found == focus_.end() ? stop : found->second;
}

int ChangeMarks::NextStop(int line) const {
  if (stops_.empty()) return -1;
  const auto after = std::upper_bound(stops_.begin(), stops_.end(), line);
  return after == stops_.end() ? stops_.front() : *after;
}

void ChangeMarks::Draw(ladder::Canvas& canvas, const ladder::BoxTable& table,
                       int count, int right_rail,
                       std::span<const Cell> texts) const {
  const int top = canvas.origin_y();
  const int bottom = top + canvas.height();
  canvas.SetPenMode(ladder::PenMode::kCopy);
  canvas.SetPenColor(kChangeMark);
  canvas.SetPenWidth(2);
  const auto frame = [&](int left, int y1, int right, int y2) {
    const ladder::ElementBox clear =
        ClearOfTexts(ladder::ElementBox{left, right, y1, y2}, texts);
    left = clear.left;
    right = clear.right;
    y1 = clear.top;
    y2 = clear.bottom;
    canvas.MoveTo(left, y1);
    canvas.LineTo(right, y1);
    canvas.LineTo(right, y2);
    canvas.LineTo(left, y2);
    canvas.LineTo(left, y1);
  };
  for (const Mark& mark : marks_) {
    if (mark.line < 0 || mark.line >= count ||
        static_cast<size_t>(mark.line) >= table.size()) {
      continue;
    }
    const ladder::ElementBox box = table[static_cast<size_t>(mark.line)];
    // The SOR's box runs from above its wire to the next rung's top.
    const int rung_top = box.top + 5;
    const int rung_bottom = box.bottom - 22;
    if (std::max(box.bottom, rung_top) + 4 < top || box.top - 8 > bottom) {
      continue;
    }
    switch (mark.shape) {
      case Shape::kElement:
      case Shape::kComment: {
        const ladder::ElementBox around =
            MarkFrame(box, mark.shape == Shape::kComment);
        frame(around.left, around.top, around.right, around.bottom);
        break;
      }
      case Shape::kRung:
        frame(3, rung_top, right_rail + 6, rung_bottom);
        break;
      case Shape::kChanged:
        canvas.SetPenWidth(4);
        canvas.MoveTo(4, rung_top);
        canvas.LineTo(4, rung_bottom);
        canvas.SetPenWidth(2);
        break;
      case Shape::kRemoved:
      case Shape::kRemovedAfter: {
        // Below a rung is where a bar above what follows it would be.
        const int y =
            mark.shape == Shape::kRemoved ? box.top - 6 : rung_bottom + 1;
        canvas.SetPenWidth(4);
        canvas.MoveTo(0, y);
        canvas.LineTo(right_rail + 6, y);
        canvas.SetPenWidth(2);
        break;
      }
    }
  }
  ladder::LayoutPass::PrepareCanvas(canvas);
}

std::unique_ptr<Comparison> Comparison::Load(const std::string& old_path,
                                             const std::string& new_path) {
  VersionsRead read = ReadVersions(old_path, new_path);
  Version& old_version = read.old_read.Get();  // its failure first
  Version& new_version = read.new_read.Get();
  auto comparison = std::unique_ptr<Comparison>(new Comparison{
      std::move(old_version), std::move(new_version), ProgramDiff{}});
  comparison->diff =
      CompareVersions(comparison->old_version, comparison->new_version);
  return comparison;
}

}  // namespace compare
