// The pixels of a line, worked out by hand: the end point left out, the pen
// band across the line, and the digital line of a diagonal.
#include "ladder/line_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ladder {
namespace {

TEST(LineGeometryTest, AlongALineItsEndPointIsLeftOut) {
  EXPECT_EQ(RunAlong(3, 7), (PixelRun{3, 6}));
  EXPECT_EQ(RunAlong(7, 3), (PixelRun{4, 7}));  // drawn backwards
  EXPECT_EQ(RunAlong(-2, -1), (PixelRun{-2, -2}));
  EXPECT_TRUE(RunAlong(5, 5).empty());
}

TEST(LineGeometryTest, PenCoversItsWidthStartingHalfOfItBefore) {
  const struct {
    int64_t width;
    PixelRun across;
  } cases[] = {{1, {10, 10}}, {2, {9, 10}}, {3, {9, 11}}, {4, {8, 11}}};
  for (const auto& c : cases) {
    EXPECT_EQ(PenAcross(10, c.width), c.across) << "width " << c.width;
  }
}

TEST(LineGeometryTest, DiagonalRoundsHalvesAwayFromTheStart) {
  const struct {
    int64_t major;
    int64_t minor;
    std::vector<int64_t> minors;  // at every step
  } cases[] = {
      {5, 2, {0, 0, 1, 1, 2}},  // 0.4, 0.8, 1.2, 1.6
      {4, 2, {0, 1, 1, 2}},     // 0.5 and 1.5 round up
      {3, 1, {0, 0, 1}},
      {3, 3, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << " by " << c.minor);
    const DigitalLine line(c.major, c.minor);
    std::vector<int64_t> minors;
    for (int64_t i = 0; i < line.steps(); ++i)
      minors.push_back(line.MinorAt(i));
    EXPECT_EQ(minors, c.minors);
    EXPECT_EQ(line.last_minor(), c.minors.back());
    for (int64_t k = 0; k <= c.minors.back() + 1; ++k) {
      int64_t first = 0;
      while (first < c.major && c.minors[first] < k) ++first;
      EXPECT_EQ(line.FirstStepWithMinorAtLeast(k), first) << "k " << k;
    }
  }
}

TEST(LineGeometryTest, LongLinesKeepExactOffsets) {
  // round(2999999999 * 2 / 3) = round(1999999999.33): the products need
  // more than 64 bits.
  const DigitalLine line(3'000'000'000, 2'000'000'000);
  EXPECT_EQ(line.last_minor(), 1'999'999'999);
  EXPECT_EQ(line.MinorAt(1'500'000'000), 1'000'000'000);
}

}  // namespace
}  // namespace ladder
