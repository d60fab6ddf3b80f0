// Ten thousand random presses, pointer moves, resizes, scroll steps and New
// commands on random listings: the window survives them all and holds no
// more memory at the end than after the first thousand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <random>
#include <string>

#include "tests/app/window_fixture.h"
#include "tests/support/random_listing.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNGWISE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RUNGWISE_ASAN 1
#endif

#ifdef RUNGWISE_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace rungwise::testing {
namespace {

// Bytes the program holds on the heap now. Under the address sanitizer,
// freed blocks wait in its quarantine and are not counted.
size_t HeapInUse() {
#ifdef RUNGWISE_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

constexpr int kListings = 5;
constexpr int kStepsPerListing = 2000;

using SoakTest = WindowTest;

TEST_F(SoakTest, RandomUseHoldsSteadyMemory) {
  std::mt19937 random(20261222);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  size_t after_first_thousand = 0;
  int steps = 0;
  for (int l = 0; l < kListings; ++l) {
    rungwise::testing::ListingShape shape;
    shape.lines = 3000;
    shape.well_formed = l % 2 == 0;
    TFrmMain& window = Open(rungwise::testing::RandomListing(100 + l, shape));
    QScrollBar* scroll = window.findChild<QScrollBar*>("ScrollBar1");
    ASSERT_NE(scroll, nullptr);
    for (int s = 0; s < kStepsPerListing; ++s, ++steps) {
      const QPoint at(pick(-50, 900), pick(-50, 700));
      switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2:
          window.Image1MouseDown(pick(0, 3) ? Qt::LeftButton : Qt::RightButton,
                                 at);
          break;
        case 3:
        case 4:
        case 5:
          window.Image1MouseMove(at);
          break;
        case 6:
          window.resize(pick(200, 1000), pick(150, 800));
          QApplication::processEvents();
          break;
        case 7:
        case 8:
          scroll->setValue(pick(scroll->minimum(), scroll->maximum()));
          break;
        case 9:
          window.btn2Click();
          break;
      }
      if (steps == 999) {
        QApplication::processEvents();
        after_first_thousand = HeapInUse();
      }
    }
    // Failures of the pass reach the box and are recorded; nothing else.
    for (const RecordedBox& box : boxes_) {
      EXPECT_FALSE(box.text.isEmpty());
    }
    boxes_.clear();
  }
  QApplication::processEvents();
  const size_t at_end = HeapInUse();
  EXPECT_EQ(steps, kListings * kStepsPerListing);
  EXPECT_LE(at_end, after_first_thousand + after_first_thousand / 10)
      << "heap after 1000 steps " << after_first_thousand << ", at the end "
      << at_end;
}

}  // namespace
}  // namespace rungwise::testing
