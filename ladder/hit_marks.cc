#include "ladder/hit_marks.h"

#include <algorithm>

namespace ladder {
namespace {

// Boxes rise with their lines but for the rows of one rung, which a rung
// taller than this could put out of order: hits this far outside the
// picture are looked at too.
constexpr int kRungReach = 4096;

}  // namespace

bool DrawHitMarks(Canvas& canvas, const Listing& listing, const BoxTable& table,
                  int count, const std::vector<int>& hits,
                  std::string_view text, const FindOptions& options) {
  const int top = canvas.origin_y();
  const int bottom = top + canvas.height();
  const int left = canvas.origin_x();
  const int right = left + canvas.width();
  const auto end = std::lower_bound(hits.begin(), hits.end(), count);
  auto first = std::partition_point(hits.begin(), end, [&](int line) {
    return table[static_cast<size_t>(line)].bottom < top - kRungReach;
  });
  const Pen pen = canvas.pen();
  const Color brush = canvas.brush();
  canvas.SetPenMode(PenMode::kXor);
  canvas.SetPenColor(kHitFill);
  canvas.SetPenWidth(1);
  canvas.SetBrushColor(kHitFill);
  bool drew = false;
  for (auto it = first; it != end; ++it) {
    const ElementBox box = table[static_cast<size_t>(*it)];
    if (box.top > bottom + kRungReach) break;
    if (box.bottom < top || box.top > bottom || box.right < left ||
        box.left > right || box.right < box.left || box.bottom < box.top) {
      continue;
    }
    const ElementBox found =
        FoundBox(listing, static_cast<size_t>(*it), text, box, options);
    canvas.Rectangle(found.left, found.top, found.right + 1, found.bottom + 1);
    drew = true;
  }
  canvas.SetPenMode(pen.mode);
  canvas.SetPenColor(pen.color);
  canvas.SetPenWidth(pen.width);
  canvas.SetBrushColor(brush);
  return drew;
}

}  // namespace ladder
