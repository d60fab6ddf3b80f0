// Back and forward through the places jumps left, as a browser goes.
#include "ladder/place_history.h"

#include <gtest/gtest.h>

namespace ladder {
namespace {

TEST(PlaceHistoryTest, BackAndForwardRetraceTheJumps) {
  PlaceHistory history;
  const Place a{1, 0, 0}, b{10, 5, 0}, c{30, 20, 2};
  EXPECT_FALSE(history.Back(a));  // nowhere to go back to yet
  history.Left(a);                // a -> b
  history.Left(b);                // b -> c
  EXPECT_EQ(history.Back(c), b);
  EXPECT_EQ(history.Back(b), a);
  EXPECT_FALSE(history.Back(a));
  EXPECT_EQ(history.Forward(a), b);
  EXPECT_EQ(history.Forward(b), c);
  EXPECT_FALSE(history.Forward(c));
  // Back again, then a new jump: what lay ahead is gone.
  EXPECT_EQ(history.Back(c), b);
  history.Left(b);
  EXPECT_FALSE(history.can_go_forward());
  EXPECT_EQ(history.Back(Place{50, 40, 0}), b);
}

TEST(PlaceHistoryTest, ARepeatedPlaceIsKeptOnceAndTheOldestGo) {
  PlaceHistory history;
  history.Left(Place{1, 0, 0});
  history.Left(Place{1, 0, 0});
  EXPECT_EQ(history.Back(Place{2, 0, 0}), (Place{1, 0, 0}));
  EXPECT_FALSE(history.can_go_back());
  for (int i = 0; i < 150; ++i) history.Left(Place{i, i, 0});
  int steps = 0;
  Place here{999, 0, 0};
  while (const std::optional<Place> there = history.Back(here)) {
    here = *there;
    ++steps;
  }
  EXPECT_EQ(steps, 100);
  EXPECT_EQ(here, (Place{50, 50, 0}));  // the 100 newest
}

}  // namespace
}  // namespace ladder
