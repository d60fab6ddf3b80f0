// Finds the element boxes that meet a rectangle without testing every box.
// Consecutive lines lie close together in the diagram, so the boxes are
// taken in blocks of consecutive entries, each with the rows its boxes span:
// a search tests the boxes of the blocks whose rows it meets.
#ifndef LADDER_HIT_INDEX_H_
#define LADDER_HIT_INDEX_H_

#include <cstdint>
#include <vector>

#include "ladder/layout.h"
#include "ladder/selection.h"

namespace ladder {

class HitIndex {
 public:
  // Covers boxes [0, count) of `table`, which must not change afterwards.
  HitIndex(const std::vector<ElementBox>& table, int count);

  // The lowest and highest index of the boxes that meet the rectangle
  // (bounds inclusive, x1 <= x2, y1 <= y2), or -1, -1.
  Selection Find(const std::vector<ElementBox>& table, int x1, int y1, int x2,
                 int y2) const;

  size_t MemoryUsed() const { return blocks_.capacity() * sizeof(Block); }

  static constexpr int kBlockEntries = 128;

 private:
  struct Block {
    int32_t top = INT32_MAX;  // rows its boxes span, all-zero boxes left out
    int32_t bottom = INT32_MIN;
    // Lines that draw nothing (blank lines, END) leave all-zero boxes,
    // which only a rectangle around (0, 0) meets.
    bool has_zero_box = false;
  };

  int count_ = 0;
  std::vector<Block> blocks_;
};

}  // namespace ladder

#endif  // LADDER_HIT_INDEX_H_
