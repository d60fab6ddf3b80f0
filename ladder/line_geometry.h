// Where the pixels of a line lie: one geometry for every surface the ladder
// is drawn on. The raster canvas fills these pixels and the SVG writer draws
// shapes that cover the same ones.
//
// A line leaves out its end point. Across a horizontal or vertical line the
// pen covers `width` pixels starting width / 2 before it; along it, the
// pixels from the start up to the end point. A diagonal line stamps the
// pen's square (its top-left width / 2 up and left of the point) at each
// point of a digital line.
#ifndef LADDER_LINE_GEOMETRY_H_
#define LADDER_LINE_GEOMETRY_H_

#include <cstdint>

namespace ladder {

// An inclusive run of pixels; empty when first > last.
struct PixelRun {
  int64_t first = 0;
  int64_t last = -1;
  bool empty() const { return first > last; }
  friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

// The pixels along an axis from `from` towards `to`, `to` left out; empty
// when they are equal.
inline PixelRun RunAlong(int64_t from, int64_t to) {
  if (to > from) return {from, to - 1};
  return {to + 1, from};
}

// How far before a point the pen's extent begins, for a pen `width` wide.
inline int64_t PenOffset(int64_t width) { return width / 2; }

// The pixels a pen `width` wide covers across position `p`.
inline PixelRun PenAcross(int64_t p, int64_t width) {
  const int64_t first = p - PenOffset(width);
  return {first, first + width - 1};
}

// A line walked one pixel per step along its major axis, `major` steps, the
// end point left out. Step i is major offset i and minor offset
// round(i * minor / major), halves rounded away from the start.
class DigitalLine {
 public:
  DigitalLine(int64_t major, int64_t minor)
      : n_(major), m_(minor), last_minor_(MinorAt(major - 1)) {}

  int64_t steps() const { return n_; }
  // The minor offset of the last point drawn.
  int64_t last_minor() const { return last_minor_; }

  int64_t MinorAt(int64_t i) const {
    return static_cast<int64_t>((Wide{2} * i * m_ + n_) / (Wide{2} * n_));
  }

  // The first step whose minor offset is at least k (steps() if none).
  int64_t FirstStepWithMinorAtLeast(int64_t k) const {
    if (k <= 0) return 0;
    if (k > last_minor_) return n_;
    // 2 i m + n >= 2 n k, so i >= (2 n k - n) / (2 m), rounded up.
    const Wide numerator = Wide{2} * n_ * k - n_;
    const Wide denominator = Wide{2} * m_;
    return static_cast<int64_t>((numerator + denominator - 1) / denominator);
  }

 private:
  // Products of two coordinate differences need more than 64 bits.
  __extension__ typedef __int128 Wide;

  int64_t n_;
  int64_t m_;
  int64_t last_minor_;
};

}  // namespace ladder

#endif  // LADDER_LINE_GEOMETRY_H_
