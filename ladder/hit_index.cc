#include "ladder/hit_index.h"

#include <algorithm>

namespace ladder {

HitIndex::HitIndex(const std::vector<ElementBox>& table, int count)
    : count_(count) {
  if (count <= 0) return;
  blocks_.resize((count + kBlockEntries - 1) / kBlockEntries);
  for (int e = 0; e < count; ++e) {
    const ElementBox& box = table[e];
    Block& block = blocks_[e / kBlockEntries];
    if (box == ElementBox{}) {
      block.has_zero_box = true;
      continue;
    }
    block.top = std::min({block.top, box.top, box.bottom});
    block.bottom = std::max({block.bottom, box.top, box.bottom});
  }
}

Selection HitIndex::Find(const std::vector<ElementBox>& table, int x1, int y1,
                         int x2, int y2) const {
  const bool around_origin = x1 <= 0 && x2 >= 0 && y1 <= 0 && y2 >= 0;
  Selection hit{INT32_MAX, -1};
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const Block& block = blocks_[b];
    const bool rows_meet = y2 >= block.top && y1 <= block.bottom;
    if (!rows_meet && !(around_origin && block.has_zero_box)) continue;
    const int begin = static_cast<int>(b) * kBlockEntries;
    const int end = std::min(count_, begin + kBlockEntries);
    for (int e = begin; e < end; ++e) {
      const ElementBox& box = table[e];
      if (x2 >= box.left && x1 <= box.right && y2 >= box.top &&
          y1 <= box.bottom) {
        hit.first = std::min(hit.first, e);
        hit.last = std::max(hit.last, e);
      }
    }
  }
  if (hit.last < 0) return {-1, -1};
  return hit;
}

}  // namespace ladder
