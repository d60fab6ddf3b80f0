// A redraw that lays out only what meets the picture must give what the
// whole pass gives: the same table, count, range, hits and visible strokes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ladder/diagram.h"
#include "ladder/error.h"
#include "ladder/extent_canvas.h"
#include "ladder/ladder_view.h"
#include "ladder/layout.h"
#include "ladder/recording_canvas.h"
#include "ladder/room_plan.h"
#include "ladder/sections.h"
#include "tests/support/random_listing.h"

namespace ladder {

void PrintTo(const ElementBox& box, std::ostream* out) {
  *out << box.left << "," << box.right << "," << box.top << "," << box.bottom;
}

namespace {

struct Drawn {
  std::vector<CanvasOp> ops;
  std::string error;
};

// Pictures the layouts are compared by: heights and scroll positions, from
// the top to past the end.
constexpr std::array<std::pair<int, int>, 5> kPictures = {
    {{389, 0}, {1080, 0}, {389, 37}, {700, 400}, {389, 100000}}};

Drawn Draw(LadderView& ladder, int height, int scroll) {
  RecordingCanvas canvas(800, height);
  Drawn drawn;
  try {
    ladder.DrawListing(canvas, scroll);
  } catch (const LayoutError& error) {
    drawn.error = error.what();
  }
  drawn.ops = canvas.ops();
  return drawn;
}

bool MeetsPicture(const CanvasOp& op, int height) {
  int top = std::min(op.y1, op.y2);
  int bottom = std::max(op.y1, op.y2);
  if (op.kind == CanvasOp::Kind::kText) bottom = op.y1 + 20;
  return bottom >= 0 && top < height;
}

bool SameOp(const CanvasOp& a, const CanvasOp& b) {
  return a.kind == b.kind && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
         a.y2 == b.y2 && a.text == b.text && a.pen == b.pen &&
         a.brush == b.brush && a.font == b.font;
}

// `part` is drawn in the order of `whole`, and holds every operation of
// `whole` that meets the picture.
void ExpectVisibleSubsequence(const std::vector<CanvasOp>& whole,
                              const std::vector<CanvasOp>& part, int height,
                              const std::string& where) {
  size_t p = 0;
  for (const CanvasOp& op : whole) {
    if (p < part.size() && SameOp(op, part[p])) {
      ++p;
    } else if (MeetsPicture(op, height)) {
      ADD_FAILURE() << where << ": missing " << op.ToString();
      return;
    }
  }
  EXPECT_EQ(p, part.size())
      << where << ": drew " << part[p].ToString() << " out of order";
}

// `rungs` rungs of a contact and a coil, then END: rung r has its wire at
// 50 + 60 r, and the END line at 50 + 60 rungs draws its last text cell
// down to 30 below that.
std::string Rungs(int rungs) {
  std::string text;
  for (int r = 0; r < rungs; ++r) text += "SOR\nXIC A\nOTE Q\nEOR\n";
  return text + "END\n";
}

// The whole pass is the reference the cached layout is held to, so it must
// stand on its own: checked here against what the listing's geometry gives,
// over many stretches.
TEST(WholePassTest, CountTableAndRangeFollowTheListing) {
  const int rungs = 300;
  const Listing listing = Listing::FromBytes(Rungs(rungs));
  ASSERT_GT(listing.size(), 8 * Diagram::kStretchLines);
  LadderView whole;
  whole.set_cached(false);
  whole.SetListing(&listing);
  Draw(whole, 389, 0);
  EXPECT_EQ(whole.count(), 4 * rungs + 1);
  for (int r = 0; r < rungs; ++r) {
    const int y = 50 + 60 * r;
    ASSERT_EQ(whole.table()[4 * r], (ElementBox{0, 50, y - 35, y + 60})) << r;
    ASSERT_EQ(whole.table()[4 * r + 1], (ElementBox{80, 140, y - 20, y + 30}))
        << r;
  }
  // The bottom, 50 + 60 * 300 + 30 = 18080, is in view at the end of the
  // range: (18080 + 20 - 389) / 20, rounded up.
  EXPECT_EQ(whole.last_range(), (ScrollRange{886, 0, 19}));

  // A listing that stops: the count covers the lines before the stop.
  const Listing stops = Listing::FromBytes(Rungs(100) + "SOR\nXIC\nEOR\n");
  whole.SetListing(&stops);
  EXPECT_EQ(Draw(whole, 389, 0).error, "List index out of bounds (1)");
  EXPECT_EQ(whole.count(), 4 * 100 + 1 + 1);
}

// What the comparison with the whole pass catches: a layout that skipped a
// stretch of lines, resuming after it from the state before it, gives
// another count, table and bottom.
TEST(WholePassTest, ALayoutThatSkipsAStretchDiffers) {
  const Listing listing = Listing::FromBytes(Rungs(300));
  LadderView whole;
  whole.set_cached(false);
  whole.SetListing(&listing);
  Draw(whole, 389, 0);

  const size_t skip = Diagram::kStretchLines;
  std::vector<ElementBox> table(listing.size());
  TableSink sink(&table);
  LayoutPass pass(listing, &sink);
  ExtentCanvas extents;
  LayoutPass::PrepareCanvas(extents);
  pass.Run(extents, 0, skip);
  pass.Run(extents, 2 * skip, listing.size());
  EXPECT_NE(pass.state().count, whole.count());
  EXPECT_NE(table[skip + 1], whole.table()[skip + 1]);
  EXPECT_NE(extents.diagram_bottom(), 50 + 60 * 300 + 30);
}

TEST(CachedLayoutTest, MatchesWholePass) {
  std::mt19937 random(7);
  for (uint64_t key = 1; key <= 24; ++key) {
    rungwise::testing::ListingShape shape;
    shape.lines = 200 + 150 * key;
    shape.well_formed = key % 3 != 0;
    const Listing listing =
        Listing::FromBytes(rungwise::testing::RandomListing(key, shape));
    LadderView cached;
    LadderView whole;
    whole.set_cached(false);
    cached.SetListing(&listing);
    whole.SetListing(&listing);

    for (const auto& [height, scroll] : kPictures) {
      const std::string where = "key " + std::to_string(key) + " height " +
                                std::to_string(height) + " scroll " +
                                std::to_string(scroll);
      const Drawn a = Draw(cached, height, scroll);
      const Drawn b = Draw(whole, height, scroll);
      ASSERT_EQ(a.error, b.error) << where;
      ASSERT_EQ(cached.count(), whole.count()) << where;
      for (size_t e = 0; e < cached.table().size(); ++e) {
        ASSERT_EQ(cached.table()[e], whole.table()[e])
            << where << " entry " << e << ": " << listing.line(e);
      }
      EXPECT_EQ(cached.last_range(), whole.last_range()) << where;
      ExpectVisibleSubsequence(b.ops, a.ops, height, where);
    }

    // Hits, points and rectangles, and the marks they draw.
    std::uniform_int_distribution<int> x(-20, 800);
    std::uniform_int_distribution<int> y(-20,
                                         60 * static_cast<int>(shape.lines));
    for (int press = 0; press < 300; ++press) {
      const int x1 = x(random), y1 = y(random);
      const int x2 = press % 3 ? x1 : x(random);
      const int y2 = press % 3 ? y1 : y1 + 200;
      ASSERT_EQ(cached.HitTest(x1, y1, x2, y2), whole.HitTest(x1, y1, x2, y2));
      ASSERT_EQ(cached.selection(), whole.selection());
      if (press % 50 == 0 && cached.selection().first >= 0) {
        const int scroll = std::max(0, y1 / 20 - 5);
        const Drawn a = Draw(cached, 389, scroll);
        const Drawn b = Draw(whole, 389, scroll);
        ExpectVisibleSubsequence(b.ops, a.ops, 389, "marks");
      }
    }
  }
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Groups nested in lower rows, in upper rows, and in groups of three rows,
// deep enough that rows opened in one stretch of lines close many stretches
// later.
std::vector<std::string> DeepListings(int depth) {
  return {
      "SOR\n" + Repeat("BST\nXIC A\nNXB\n", depth) + "XIC B\n" +
          Repeat("BND\n", depth) + "OTE Q\nEOR\nEND\n",
      "SOR\n" + Repeat("BST\n", depth) + "XIC A\n" +
          Repeat("NXB\nXIC B\nBND\n", depth) + "OTE Q\nEOR\nEND\n",
      "SOR\n" + Repeat("BST\nXIC A\nNXB\nXIC B\nNXB\n", depth) + "XIC C\n" +
          Repeat("XIC D\nBND\n", depth) + "EOR\n" +
          Repeat("SOR\nBST\nXIC E\nNXB\nBST\nXIC F\nNXB\nBND\nBND\nEOR\n",
                 depth / 4) +
          "END\n",
  };
}

TEST(CachedLayoutTest, DeepNestingMatchesWholePass) {
  const std::vector<std::string> texts = DeepListings(500);
  for (size_t k = 0; k < texts.size(); ++k) {
    const Listing listing = Listing::FromBytes(texts[k]);
    LadderView cached;
    LadderView whole;
    whole.set_cached(false);
    cached.SetListing(&listing);
    whole.SetListing(&listing);
    for (const int scroll : {0, 90, 300, 700, 1250, 2000}) {
      const std::string where =
          "listing " + std::to_string(k) + " scroll " + std::to_string(scroll);
      const Drawn a = Draw(cached, 1080, scroll);
      const Drawn b = Draw(whole, 1080, scroll);
      ASSERT_EQ(a.error, b.error) << where;
      ASSERT_EQ(cached.count(), whole.count()) << where;
      EXPECT_EQ(cached.table(), whole.table()) << where;
      EXPECT_EQ(cached.last_range(), whole.last_range()) << where;
      ExpectVisibleSubsequence(b.ops, a.ops, 1080, where);
    }
  }
}

// Every line costs a bounded amount, however deep the nesting: the saved
// states share the rows they have in common. Copied whole at every stretch
// of lines, 20,000 nested groups took 3 KB a line.
TEST(CachedLayoutTest, DeepNestingCostsMemoryInProportionToTheListing) {
  const std::vector<std::string> texts = DeepListings(20000);
  for (size_t k = 0; k < texts.size(); ++k) {
    const Listing listing = Listing::FromBytes(texts[k]);
    LadderView ladder;
    ladder.SetListing(&listing);
    RecordingCanvas canvas(800, 389);
    ladder.DrawListing(canvas, 0);
    EXPECT_LE(ladder.MemoryUsed(), 100 * listing.size())
        << "listing " << k << ": " << listing.size() << " lines";
  }
}

}  // namespace
}  // namespace ladder

namespace ladder {
namespace {

// The rails as the picture shows them: a laid-out-on-demand ladder may draw
// them to another end below the picture.
std::vector<CanvasOp> RailsInPicture(std::vector<CanvasOp> ops, int height) {
  for (CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kLine && op.pen.width == 2 &&
        op.x1 == op.x2 && op.y1 < op.y2) {
      op.y1 = std::max(op.y1, -1);
      op.y2 = std::min(op.y2, height + 1);
    }
  }
  return ops;
}

// Laid out only as far as each picture, box and hit needs, the ladder shows
// and finds what the whole pass does, from its first picture on, and has
// the whole pass's count and range once all is laid out.
TEST(CachedLayoutTest, LayoutOnDemandMatchesWholePass) {
  std::mt19937 random(13);
  for (uint64_t key = 1; key <= 16; ++key) {
    rungwise::testing::ListingShape shape;
    shape.lines = 300 + 200 * key;
    shape.well_formed = key % 3 != 0;
    const Listing listing =
        Listing::FromBytes(rungwise::testing::RandomListing(key, shape));
    LadderView whole;
    whole.set_cached(false);
    whole.SetListing(&listing);
    for (const auto& [height, scroll] : kPictures) {
      const std::string where = "key " + std::to_string(key) + " height " +
                                std::to_string(height) + " scroll " +
                                std::to_string(scroll);
      LadderView lazy;
      lazy.set_layout_on_demand(true);
      lazy.SetListing(&listing);
      const Drawn a = Draw(lazy, height, scroll);
      const Drawn b = Draw(whole, height, scroll);
      // The line that stops the pass is told once the layout reaches it.
      if (lazy.laid_out() || !a.error.empty()) {
        ASSERT_EQ(a.error, b.error) << where;
      }
      ExpectVisibleSubsequence(RailsInPicture(b.ops, height),
                               RailsInPicture(a.ops, height), height, where);
    }

    // Presses on a ladder that has shown only its top; boxes as asked.
    LadderView lazy;
    lazy.set_layout_on_demand(true);
    lazy.SetListing(&listing);
    Draw(lazy, 389, 0);
    Draw(whole, 389, 0);
    std::uniform_int_distribution<int> x(-20, 800);
    std::uniform_int_distribution<int> y(-20,
                                         40 * static_cast<int>(shape.lines));
    for (int press = 0; press < 200; ++press) {
      const int x1 = x(random), y1 = y(random);
      const int x2 = press % 3 ? x1 : x(random);
      const int y2 = press % 3 ? y1 : y1 + 200;
      ASSERT_EQ(lazy.HitTest(x1, y1, x2, y2), whole.HitTest(x1, y1, x2, y2))
          << "key " << key << " at " << x1 << "," << y1;
      ASSERT_EQ(lazy.selection(), whole.selection());
      if (press % 40 == 0) {
        const size_t e = random() % listing.size();
        ASSERT_EQ(lazy.table()[e], whole.table()[e]) << "entry " << e;
      }
      if (press % 50 == 0 && lazy.selection().first >= 0) {
        const int at = std::max(0, y1 / 20 - 5);
        Drawn a = Draw(lazy, 389, at);
        const Drawn b = Draw(whole, 389, at);
        if (a.error != b.error) {
          // The stop not reached yet: the same picture, then the marks
          // the whole pass leaves out.
          ASSERT_TRUE(a.error.empty() && !lazy.laid_out());
          std::erase_if(a.ops, [](const CanvasOp& op) {
            return op.pen.mode == PenMode::kXor;
          });
        }
        ExpectVisibleSubsequence(RailsInPicture(b.ops, 389),
                                 RailsInPicture(a.ops, 389), 389, "marks");
      }
    }
    lazy.LayOutMore(SIZE_MAX);
    ASSERT_TRUE(lazy.laid_out());
    EXPECT_EQ(lazy.count(), whole.count()) << "key " << key;
    EXPECT_EQ(lazy.RangeFor(389), whole.RangeFor(389)) << "key " << key;
    EXPECT_EQ(lazy.table(), whole.table()) << "key " << key;
  }
}

// A rung start's box reaches down to the next rung once its rung ends: a
// press below its first 35 pixels, next to a rung that goes on past what is
// laid out, must wait for the rung's end. Rungs of 400 lines, many stretches.
TEST(CachedLayoutTest, LayoutOnDemandFindsLongRungStarts) {
  std::string text;
  for (int rung = 0; rung < 6; ++rung) {
    text += "SOR\n";
    for (int i = 0; i < 400; ++i) text += "//COMM x\n";
    text += "OTE Q\nEOR\n";
  }
  const Listing listing = Listing::FromBytes(text);
  LadderView whole;
  whole.set_cached(false);
  whole.SetListing(&listing);
  Draw(whole, 389, 0);
  for (const int y : {100, 5000, 16100, 20000, 40000}) {
    LadderView lazy;
    lazy.set_layout_on_demand(true);
    lazy.SetListing(&listing);
    Draw(lazy, 389, 0);
    EXPECT_EQ(lazy.HitTest(10, y, 10, y), whole.HitTest(10, y, 10, y))
        << "at " << y;
    EXPECT_EQ(lazy.selection(), whole.selection()) << "at " << y;
    EXPECT_GE(lazy.selection().first, 0) << "at " << y;
  }
}

// A listing long enough to have its layout decided first, on threads, and
// then laid out only as far as each picture and press needs, is drawn,
// boxed and hit as one whose fixed layout is checked as it is laid out.
TEST(CachedLayoutTest, LayoutDecidedFirstMatchesLayoutCheckedOnTheWay) {
  std::vector<std::string> texts;
  for (uint64_t key = 1; key <= 6; ++key) {
    texts.push_back(
        rungwise::testing::RandomListing(key, {.lines = 3000,
                                               .well_formed = key % 3 != 0,
                                               .real_length = key % 2 == 0}));
  }
  std::string fitting;
  for (int rung = 0; rung < 300; ++rung) {
    fitting += "SOR\nBST\nXIC I" + std::to_string(rung % 64) +
               "\nNXB\nXIC Q1\nBND\nXIO M1\nOTE Q1\nEOR\n";
  }
  texts.push_back(fitting + "END\n");
  std::mt19937 random(17);
  for (size_t t = 0; t < texts.size(); ++t) {
    const Listing listing = Listing::FromBytes(texts[t]);
    Diagram planned(listing, 64);
    Diagram checked(listing, SIZE_MAX);
    const auto draw = [](Diagram& diagram, int top, int bottom) {
      RecordingCanvas canvas(1 << 20, 1 << 20);
      LayoutPass::PrepareCanvas(canvas);
      diagram.Draw(canvas, top, bottom);
      std::string ops;
      for (const CanvasOp& op : canvas.ops()) ops += op.ToString() + "\n";
      return ops;
    };
    for (const int top : {0, 20000, 60000, 5000, 200000}) {
      const std::string a = draw(planned, top, top + 1079);
      ASSERT_EQ(a, draw(checked, top, top + 1079))
          << "listing " << t << " at " << top;
    }
    EXPECT_EQ(planned.fits(), checked.fits()) << "listing " << t;
    if (t + 1 == texts.size()) {
      EXPECT_TRUE(checked.fits());
    }
    EXPECT_EQ(planned.room(), checked.room()) << "listing " << t;
    std::uniform_int_distribution<int> x(-20, 3000);
    std::uniform_int_distribution<int> y(-20, 150000);
    for (int press = 0; press < 100; ++press) {
      const int x1 = x(random), y1 = y(random);
      ASSERT_EQ(planned.Find(x1, y1, x1 + 5, y1 + 5),
                checked.Find(x1, y1, x1 + 5, y1 + 5))
          << "listing " << t << " at " << x1 << "," << y1;
      const int entry = static_cast<int>(random() % listing.size());
      ASSERT_EQ(planned.Box(entry), checked.Box(entry))
          << "listing " << t << " entry " << entry;
    }
    planned.LayOutAll();
    EXPECT_EQ(planned.count(), checked.count()) << "listing " << t;
    EXPECT_EQ(planned.bottom(), checked.bottom()) << "listing " << t;
    EXPECT_EQ(planned.error().has_value(), checked.error().has_value());
  }
}

}  // namespace
}  // namespace ladder

namespace ladder {
namespace {

// A program of routines as a reader makes one: each routine its own
// section, numbered from 0, with long rungs that wrap, branches cut across,
// nested groups and long comments.
Listing RoutinesListing(uint64_t key, int routines) {
  std::mt19937 random(static_cast<uint32_t>(key));
  std::uniform_int_distribution<int> count(1, 18);
  std::uniform_int_distribution<int> choice(0, 5);
  std::string text;
  auto sections = std::make_shared<Sections>();
  int line = 0;
  const auto add = [&](const std::string& l) {
    text += l + "\n";
    ++line;
  };
  const auto series = [&](const std::string& prefix) {
    const int n = count(random);
    for (int k = 0; k < n; ++k) {
      add("XIC " + prefix + std::to_string(k) +
          std::string(static_cast<size_t>(choice(random) * 4), 'x'));
    }
  };
  for (int r = 0; r < routines; ++r) {
    sections->begins.push_back(static_cast<uint32_t>(line));
    add("//COMM Program/Routine_" + std::to_string(r));
    const int rungs = 3 + choice(random) * 2;
    for (int g = 0; g < rungs; ++g) {
      if (choice(random) == 0) {
        add("//LINE \"" + std::string(40, 'w') + " " + std::string(60, 'v') +
            " words of a comment that runs on past the rail\" short");
      }
      if (g == 0)
        sections->numbering.push_back({static_cast<uint32_t>(line), 0});
      add("SOR");
      series("A");
      if (choice(random) < 4) {
        add("BST");
        series("U");
        if (choice(random) < 2) {
          add("BST");
          series("N");
          add("NXB");
          series("M");
          add("BND");
        }
        add("NXB");
        series("L");
        if (choice(random) < 2) {
          add("NXB");
          series("T");
        }
        add("BND");
      }
      series("B");
      add("OTE Coil_" + std::to_string(g));
      // Now and then a second coil after the first, which follows the
      // column.
      if (choice(random) == 0) add("OTL Latch_" + std::to_string(g));
      add("EOR");
    }
  }
  add("END");
  Listing listing = Listing::FromBytes(text);
  listing.set_sections(std::move(sections));
  return listing;
}

// Wrapped rungs of routines laid out in stretches, cached or on demand,
// give the whole pass's table, hits and strokes: a cut moves every open row
// and group at once, and nothing of it reaches above where a stretch
// starts.
TEST(CachedLayoutTest, WrappedRoutinesMatchTheWholePass) {
  for (uint64_t key = 1; key <= 6; ++key) {
    const Listing listing = RoutinesListing(key, 4 + static_cast<int>(key));
    ASSERT_GT(listing.size(), 4 * Diagram::kStretchLines);
    LadderView whole;
    whole.set_cached(false);
    whole.SetListing(&listing);
    for (const bool on_demand : {false, true}) {
      for (const auto& [height, scroll] : kPictures) {
        const std::string where = "key " + std::to_string(key) + " height " +
                                  std::to_string(height) + " scroll " +
                                  std::to_string(scroll) +
                                  (on_demand ? " on demand" : "");
        LadderView cached;
        cached.set_layout_on_demand(on_demand);
        cached.SetListing(&listing);
        const Drawn a = Draw(cached, height, scroll);
        const Drawn b = Draw(whole, height, scroll);
        ASSERT_EQ(a.error, "") << where;
        ASSERT_EQ(b.error, "") << where;
        ExpectVisibleSubsequence(RailsInPicture(b.ops, height),
                                 RailsInPicture(a.ops, height), height, where);
        if (!on_demand) {
          for (size_t e = 0; e < listing.size(); ++e) {
            ASSERT_EQ(cached.table()[e], whole.table()[e])
                << where << " entry " << e << ": " << listing.line(e);
          }
          EXPECT_EQ(cached.last_range(), whole.last_range()) << where;
        }
      }
    }
    // The whole pass wraps: the picture is no wider than the wrap width.
    EXPECT_LE(whole.Size().width, Listing::kDefaultWrap);
  }
}

// The columns decided in one pass are those the layout needs: each
// section's rail stands where the lines and texts it draws with its own
// coil column put it, measured section by section after the fact.
TEST(CachedLayoutTest, WrappedRoutinesColumnsAreThoseTheirLayoutNeeds) {
  for (uint64_t key = 1; key <= 12; ++key) {
    const Listing listing = RoutinesListing(key, 5);
    const Room room = PlanRoom(listing, 64);
    ASSERT_TRUE(room.widen);
    ASSERT_TRUE(room.sections);
    const Sections& sections = *listing.sections();
    std::vector<Columns> measuring = *room.sections;
    for (Columns& c : measuring) c.right_rail = kLeftRail;
    Room again = room;
    again.sections = std::make_shared<const std::vector<Columns>>(measuring);
    for (size_t k = 0; k < sections.begins.size(); ++k) {
      const size_t begin = sections.begins[k];
      const size_t end = k + 1 < sections.begins.size() ? sections.begins[k + 1]
                                                        : listing.size();
      DiscardSink nowhere;
      LayoutPass pass(listing, &nowhere, again);
      ExtentCanvas canvas;
      canvas.set_measure_right(true);
      LayoutPass::PrepareCanvas(canvas);
      pass.Run(canvas, begin, end);
      const Columns& decided = (*room.sections)[k];
      EXPECT_EQ(decided.right_rail,
                RightRailColumn(decided.coil_column, canvas.line_right(),
                                pass.text_reach()))
          << "key " << key << " section " << k;
    }
  }
}

}  // namespace
}  // namespace ladder
