// The picture of a redraw that lays out only what meets it equals, pixel for
// pixel, the picture of the whole pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "raster/image_canvas.h"
#include "raster/picture.h"
#include "tests/support/random_listing.h"

namespace {

QImage Draw(ladder::LadderView& ladder, int width, int height, int scroll) {
  raster::ImageCanvas canvas(width, height);
  try {
    ladder.DrawListing(canvas, scroll);
  } catch (const ladder::LayoutError&) {
  }
  return canvas.image();
}

TEST(RedrawEquivalenceTest, CachedPictureEqualsWholePass) {
  for (uint64_t key = 1; key <= 8; ++key) {
    rungwise::testing::ListingShape shape;
    shape.lines = 400 * key;
    shape.well_formed = key % 4 != 0;
    const ladder::Listing listing = ladder::Listing::FromBytes(
        rungwise::testing::RandomListing(key, shape));
    ladder::LadderView cached;
    ladder::LadderView whole;
    whole.set_cached(false);
    cached.SetListing(&listing);
    whole.SetListing(&listing);
    // A selection, so the marks are compared too.
    cached.HitTest(100, 50, 100, 50);
    whole.HitTest(100, 50, 100, 50);
    for (const auto& [size, scroll] :
         std::vector<std::pair<QSize, int>>{{{690, 389}, 0},
                                            {{1920, 1080}, 0},
                                            {{800, 600}, 13},
                                            {{800, 600}, 250},
                                            {{305, 217}, 999}}) {
      const QImage a = Draw(cached, size.width(), size.height(), scroll);
      const QImage b = Draw(whole, size.width(), size.height(), scroll);
      EXPECT_TRUE(a == b) << "key " << key << " scroll " << scroll;
    }
  }
}

// Laid out only as far as each picture needs, from a first picture of the
// top on, the pictures are those of the whole pass, marks included.
TEST(RedrawEquivalenceTest, PictureLaidOutOnDemandEqualsWholePass) {
  for (uint64_t key = 1; key <= 6; ++key) {
    const ladder::Listing listing = ladder::Listing::FromBytes(
        rungwise::testing::RandomListing(key, {.lines = 1500 * key}));
    ladder::LadderView whole;
    whole.set_cached(false);
    whole.SetListing(&listing);
    Draw(whole, 690, 389, 0);
    whole.HitTest(100, 50, 100, 50);
    for (const auto& [size, scroll] :
         std::vector<std::pair<QSize, int>>{{{690, 389}, 0},
                                            {{1920, 1080}, 0},
                                            {{800, 600}, 13},
                                            {{800, 600}, 250},
                                            {{1920, 1080}, 2000},
                                            {{305, 217}, 999}}) {
      ladder::LadderView lazy;
      lazy.set_layout_on_demand(true);
      lazy.SetListing(&listing);
      Draw(lazy, 690, 389, 0);
      lazy.HitTest(100, 50, 100, 50);
      const QImage a = Draw(lazy, size.width(), size.height(), scroll);
      const QImage b = Draw(whole, size.width(), size.height(), scroll);
      EXPECT_TRUE(a == b) << "key " << key << " scroll " << scroll;
    }
  }
}

}  // namespace

// A picture kept from one redraw to the next and whitened where it was drawn
// on equals a new bitmap with the same drawing.
TEST(RedrawEquivalenceTest, KeptPictureEqualsNewBitmap) {
  const ladder::Listing listing = ladder::Listing::FromBytes(
      rungwise::testing::RandomListing(11, {.lines = 3000}));
  ladder::LadderView shown;
  shown.SetListing(&listing);
  raster::Picture picture;
  for (const int scroll : {0, 37, 5, 900, 2000, 0}) {
    picture.Clear();
    raster::ImageCanvas& kept = picture.Canvas(800, 600);
    shown.DrawListing(kept, scroll);
    if (scroll == 5) {
      // Drawn on in another pen mode, colour and font too.
      kept.SetPenMode(ladder::PenMode::kXor);
      kept.SetFontSize(30);
      kept.Rectangle(-10, -10, 900, 700);
    }
    raster::ImageCanvas fresh(800, 600);
    shown.DrawListing(fresh, scroll);
    if (scroll == 5) {
      fresh.SetPenMode(ladder::PenMode::kXor);
      fresh.SetFontSize(30);
      fresh.Rectangle(-10, -10, 900, 700);
    }
    EXPECT_TRUE(picture.image() == fresh.image()) << "scroll " << scroll;
  }
  picture.Clear();
  EXPECT_TRUE(picture.image().isNull());
  raster::ImageCanvas& white = picture.Canvas(800, 600);
  EXPECT_TRUE(white.image() == raster::ImageCanvas(800, 600).image());
  EXPECT_EQ(white.pen(), ladder::Pen{});
  EXPECT_EQ(white.font(), ladder::Font{});
}
