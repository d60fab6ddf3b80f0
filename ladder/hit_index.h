// Finds the element boxes that meet a rectangle without looking at every
// box: boxes are filed by the horizontal bands of the diagram they cover.
#ifndef LADDER_HIT_INDEX_H_
#define LADDER_HIT_INDEX_H_

#include <cstdint>
#include <vector>

#include "ladder/layout.h"

namespace ladder {

struct HitRange {
  int first = -1;
  int last = -1;
};

class HitIndex {
 public:
  // Files boxes [0, count) of `table`, which must not change afterwards.
  HitIndex(const std::vector<ElementBox>& table, int count);

  // The lowest and highest index of the boxes that meet the rectangle
  // (bounds inclusive, x1 <= x2, y1 <= y2), or -1, -1.
  HitRange Find(const std::vector<ElementBox>& table, int x1, int y1, int x2,
                int y2) const;

  size_t MemoryUsed() const {
    return (band_starts_.capacity() + entries_.capacity() + wide_.capacity()) *
           sizeof(int32_t);
  }

 private:
  int64_t Band(int64_t y) const { return (y - origin_) / band_height_; }

  int64_t origin_ = 0;
  int64_t band_height_ = 128;
  int64_t bands_ = 0;
  std::vector<int32_t>
      band_starts_;  // band b holds entries_[starts[b], starts[b+1])
  std::vector<int32_t> entries_;
  std::vector<int32_t> wide_;  // boxes too tall to file, checked every time
};

}  // namespace ladder

#endif  // LADDER_HIT_INDEX_H_
