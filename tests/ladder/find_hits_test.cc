// Every hit of a Find: the options a text is compared by, stepping through
// the hits both ways, and the fills drawn behind those in the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ladder/find.h"
#include "ladder/hit_marks.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"

namespace ladder {
namespace {

const char kTags[] =
    "//COMM Pump_1 and pump_10\n"  // 0: a remark shows its first word
    "SOR\n"                        // 1
    "XIC Pump_1\n"                 // 2
    "XIC pump_10\n"                // 3
    "MOV Pump_1.ACC Dest\n"        // 4: a member of Pump_1
    "OTE PUMP_1\n"                 // 5
    "EOR\n"                        // 6
    "END\n";

TEST(FindHitsTest, OptionsNarrowWhatMatches) {
  const Listing listing = Listing::FromBytes(kTags);
  struct Case {
    const char* text;
    FindOptions options;
    std::vector<int> hits;
  } cases[] = {
      {"pump_1", {}, {0, 2, 3, 4, 5}},  // anywhere, in either case
      {"pump_1", {.whole_word = true}, {0, 2, 4, 5}},  // not pump_10
      {"Pump_1", {.match_case = true}, {0, 2, 4}},     // not PUMP_1, pump_10
      {"Pump_1", {.whole_word = true, .match_case = true}, {0, 2, 4}},
      {"ump", {.whole_word = true}, {}},
      {"ACC", {.whole_word = true}, {4}},  // '.' ends a word
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindAll(listing, c.text, c.options), c.hits);
  }
}

TEST(FindHitsTest, StepsBothWaysAndWrapsWithinTheLinesGiven) {
  const std::vector<int> hits = {2, 5, 9, 40};
  EXPECT_EQ(HitAfter(hits, -1, 100), 2);
  EXPECT_EQ(HitAfter(hits, 5, 100), 9);
  EXPECT_EQ(HitAfter(hits, 40, 100), 2);  // wraps
  EXPECT_EQ(HitAfter(hits, 9, 30), 2);    // 40 is not drawn
  EXPECT_EQ(HitBefore(hits, 9, 100), 5);
  EXPECT_EQ(HitBefore(hits, 2, 100), 40);  // wraps to the last
  EXPECT_EQ(HitBefore(hits, 2, 30), 9);    // the last drawn
  EXPECT_EQ(HitBefore(hits, 0, 2), -1);    // none drawn
  EXPECT_EQ(HitAfter({}, 0, 10), -1);
}

TEST(FindHitsTest, EveryHitInThePictureIsFilledAndNoneOutside) {
  // Rung k is lines 4k to 4k + 3; a picture 389 rows high shows the first
  // few rungs only.
  std::string text;
  for (int k = 0; k < 40; ++k) {
    text += "SOR\nXIC Run" + std::to_string(k % 2) + "\nOTE Q" +
            std::to_string(k) + "\nEOR\n";
  }
  const Listing listing = Listing::FromBytes(text + "END\n");
  LadderView view;
  view.SetListing(&listing);
  RecordingCanvas canvas;
  view.DrawListing(canvas);
  const std::vector<int> hits = FindAll(listing, "Run1", {});
  ASSERT_EQ(hits.size(), 20u);
  canvas.clear();
  EXPECT_TRUE(DrawHitMarks(canvas, listing, view.table(), view.count(), hits,
                           "Run1", {}));
  std::vector<int> filled;
  for (const CanvasOp& op : canvas.ops()) {
    ASSERT_EQ(op.kind, CanvasOp::Kind::kRectangle);
    EXPECT_EQ(op.pen.mode, PenMode::kXor);
    EXPECT_EQ(op.brush, kHitFill);
    for (const int line : hits) {
      const ElementBox box = view.table()[line];
      if (op.x1 == box.left && op.y1 == box.top && op.x2 == box.right + 1 &&
          op.y2 == box.bottom + 1) {
        filled.push_back(line);
      }
    }
  }
  ASSERT_EQ(filled.size(), canvas.ops().size());
  // Exactly the hits whose boxes meet rows 0 to 388.
  std::vector<int> shown;
  for (const int line : hits) {
    if (view.table()[line].top < kPictureHeight) shown.push_back(line);
  }
  EXPECT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), hits.size());
  EXPECT_EQ(filled, shown);
  // The pen and brush are left as they were.
  EXPECT_EQ(canvas.pen(), Pen{});
  EXPECT_EQ(canvas.brush(), kWhite);
}

}  // namespace
}  // namespace ladder
