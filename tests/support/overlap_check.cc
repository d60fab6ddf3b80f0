#include "tests/support/overlap_check.h"

#include <algorithm>
#include <climits>
#include <map>
#include <regex>

#include "ladder/text_codec.h"

namespace rungwise::testing {
namespace {

using ladder::CanvasOp;

struct Rect {  // [left, right) x [top, bottom)
  int left, right, top, bottom;
  bool Meets(const Rect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  Rect Grown(int by) const {
    return {left - by, right + by, top - by, bottom + by};
  }
};

bool Blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

Rect TextRect(const CanvasOp& op) {
  static const std::regex kLabel("S([0-9]+)=");
  std::smatch match;
  int width = 7 * ladder::Gb18030Length(op.text);
  if (std::regex_match(op.text, match, kLabel)) {
    width = 17 + 7 * static_cast<int>(match[1].length() - 1);
  }
  const int height = op.font.size >= 10 ? 13 : 12;
  return {op.x1, op.x1 + width, op.y1, op.y1 + height};
}

// The pixels a line covers, its end point left out (a slanted one as its
// bounding box).
Rect LineRect(const CanvasOp& op) {
  Rect r{std::min(op.x1, op.x2), std::max(op.x1, op.x2) + 1,
         std::min(op.y1, op.y2), std::max(op.y1, op.y2) + 1};
  if (op.y1 == op.y2) {
    if (op.x2 > op.x1)
      r.right = op.x2;
    else
      r.left = op.x2 + 1;
  } else if (op.x1 == op.x2) {
    if (op.y2 > op.y1)
      r.bottom = op.y2;
    else
      r.top = op.y2 + 1;
  }
  return r;
}

}  // namespace

Overlaps FindOverlaps(const std::vector<CanvasOp>& ops) {
  // The rails: the red vertical lines. A program of routines may have a
  // right rail of its own for each stretch of rows.
  int right_rail = 0;
  int left_rail = 1 << 30;
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kLine && op.pen.color == ladder::kRed &&
        op.x1 == op.x2) {
      right_rail = std::max(right_rail, op.x1);
      left_rail = std::min(left_rail, op.x1);
    }
  }
  struct RailPart {
    int x, top, bottom;
  };
  std::vector<RailPart> right_rails;
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kLine && op.pen.color == ladder::kRed &&
        op.x1 == op.x2 && op.x1 != left_rail) {
      right_rails.push_back(
          {op.x1, std::min(op.y1, op.y2), std::max(op.y1, op.y2)});
    }
  }
  // The right rail beside rows [top, bottom): the nearest of those there.
  const auto rail_at = [&](int top, int bottom) {
    int rail = INT_MAX;
    for (const RailPart& part : right_rails) {
      if (part.top < bottom && part.bottom >= top)
        rail = std::min(rail, part.x);
    }
    return rail == INT_MAX ? right_rail : rail;
  };
  struct Text {
    Rect rect;
    size_t index;
    bool bad = false;
    bool touched = false;
  };
  std::vector<Text> texts;
  std::multimap<int, size_t> by_row;  // 16-pixel bands to texts
  Overlaps result;
  const auto problem = [&](Text& text, const std::string& what) {
    if (!text.bad) ++result.covered;
    text.bad = true;
    if (result.problems.size() < 20) {
      result.problems.push_back(ops[text.index].ToString() + ": " + what);
    }
  };
  for (size_t i = 0; i < ops.size(); ++i) {
    const CanvasOp& op = ops[i];
    if (op.kind == CanvasOp::Kind::kText) {
      if (Blank(op.text)) continue;
      Text text{TextRect(op), i};
      ++result.texts;
      if (text.rect.right - 1 > rail_at(text.rect.top, text.rect.bottom))
        problem(text, "past the right rail");
      for (int band = text.rect.top >> 4; band <= (text.rect.bottom - 1) >> 4;
           ++band) {
        const auto [from, to] = by_row.equal_range(band);
        for (auto it = from; it != to; ++it) {
          Text& other = texts[it->second];
          if (other.rect.Meets(text.rect)) {
            problem(text, "meets " + ops[other.index].ToString());
            problem(other, "meets " + op.ToString());
          }
        }
      }
      texts.push_back(text);
      for (int band = text.rect.top >> 4; band <= (text.rect.bottom - 1) >> 4;
           ++band) {
        by_row.emplace(band, texts.size() - 1);
      }
    } else if (op.kind == CanvasOp::Kind::kLine &&
               op.pen.color == ladder::kBlack) {
      if (op.x1 == op.x2 && op.y1 == op.y2) continue;
      const Rect line = LineRect(op);
      if (line.right - 1 > rail_at(line.top, line.bottom) &&
          result.problems.size() < 20) {
        result.problems.push_back(op.ToString() + ": past the right rail");
      }
      if (line.left < left_rail && line.right - 1 > left_rail &&
          line.top == line.bottom - 1 && result.problems.size() < 20) {
        result.problems.push_back(op.ToString() + ": crosses the left rail");
      }
      for (int band = line.top >> 4; band <= (line.bottom - 1) >> 4; ++band) {
        const auto [from, to] = by_row.equal_range(band);
        for (auto it = from; it != to; ++it) {
          Text& text = texts[it->second];
          if (text.rect.Meets(line)) {
            problem(text, "under " + op.ToString());
          } else if (text.rect.Grown(1).Meets(line) && !text.touched) {
            text.touched = true;
            ++result.touched;
            if (result.touches.size() < 20) {
              result.touches.push_back(ops[text.index].ToString() +
                                       ": touched by " + op.ToString());
            }
          }
        }
      }
    }
  }
  return result;
}

std::string Describe(const Overlaps& overlaps) {
  std::string text;
  for (const std::string& problem : overlaps.problems) text += problem + "\n";
  return text;
}

std::vector<ladder::CanvasOp> WholePicture(ladder::LadderView& ladder) {
  const ladder::DiagramSize size = ladder.Size();
  ladder::RecordingCanvas canvas(size.width, size.height);
  ladder.DrawListing(canvas);
  return canvas.ops();
}

std::vector<ladder::CanvasOp> WholePicture(const ladder::Listing& listing) {
  ladder::LadderView ladder;
  ladder.SetListing(&listing);
  return WholePicture(ladder);
}

}  // namespace rungwise::testing
