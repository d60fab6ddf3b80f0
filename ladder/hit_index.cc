#include "ladder/hit_index.h"

#include <algorithm>

namespace ladder {
namespace {

// A box covering more bands than this is kept aside instead of filed.
constexpr int64_t kMaxBandsPerBox = 64;

bool Meets(const ElementBox& box, int x1, int y1, int x2, int y2) {
  return x2 >= box.left && x1 <= box.right && y2 >= box.top && y1 <= box.bottom;
}

}  // namespace

HitIndex::HitIndex(const std::vector<ElementBox>& table, int count) {
  if (count <= 0) return;
  int64_t low = INT64_MAX;
  int64_t high = INT64_MIN;
  for (int e = 0; e < count; ++e) {
    low = std::min<int64_t>(low, std::min(table[e].top, table[e].bottom));
    high = std::max<int64_t>(high, std::max(table[e].top, table[e].bottom));
  }
  origin_ = low;
  // Keep the band table in proportion to the listing, whatever its spread.
  const int64_t max_bands = 4 * int64_t{count} + 1024;
  band_height_ = std::max<int64_t>(128, (high - low) / max_bands + 1);
  bands_ = Band(high) + 1;

  std::vector<int32_t> sizes(bands_ + 1, 0);
  const auto span = [&](const ElementBox& box) {
    const int64_t top = std::min(box.top, box.bottom);
    const int64_t bottom = std::max(box.top, box.bottom);
    return std::pair<int64_t, int64_t>(Band(top), Band(bottom));
  };
  for (int e = 0; e < count; ++e) {
    const auto [first, last] = span(table[e]);
    if (last - first >= kMaxBandsPerBox) continue;
    for (int64_t b = first; b <= last; ++b) ++sizes[b + 1];
  }
  band_starts_.assign(bands_ + 1, 0);
  for (int64_t b = 0; b < bands_; ++b) {
    band_starts_[b + 1] = band_starts_[b] + sizes[b + 1];
  }
  entries_.resize(band_starts_[bands_]);
  std::vector<int32_t> fill(band_starts_.begin(), band_starts_.end() - 1);
  for (int e = 0; e < count; ++e) {
    const auto [first, last] = span(table[e]);
    if (last - first >= kMaxBandsPerBox) {
      wide_.push_back(e);
      continue;
    }
    for (int64_t b = first; b <= last; ++b) entries_[fill[b]++] = e;
  }
}

HitRange HitIndex::Find(const std::vector<ElementBox>& table, int x1, int y1,
                        int x2, int y2) const {
  HitRange hit{INT32_MAX, -1};
  const auto consider = [&](int32_t e) {
    if (Meets(table[e], x1, y1, x2, y2)) {
      hit.first = std::min(hit.first, e);
      hit.last = std::max(hit.last, e);
    }
  };
  for (int32_t e : wide_) consider(e);
  if (bands_ > 0) {
    const int64_t first = std::max<int64_t>(0, Band(y1));
    const int64_t last = std::min<int64_t>(bands_ - 1, Band(y2));
    // Band() rounds toward zero; a point above the origin belongs to none.
    if (int64_t{y2} >= origin_) {
      for (int64_t b = first; b <= last; ++b) {
        for (int32_t i = band_starts_[b]; i < band_starts_[b + 1]; ++i) {
          consider(entries_[i]);
        }
      }
    }
  }
  if (hit.last < 0) return {-1, -1};
  return hit;
}

}  // namespace ladder
