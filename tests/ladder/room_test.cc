// Listings the fixed layout cannot show whole, one kind of misfit each: the
// fixed picture hides a text, the laid-out picture shows every text clear of
// every other text and line and inside the rails, and a press on a drawn tag
// selects its line. The checks read the recorded canvas operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ladder/error.h"
#include "ladder/extent_canvas.h"
#include "ladder/ladder_view.h"
#include "ladder/layout.h"
#include "ladder/pieces.h"
#include "ladder/recording_canvas.h"
#include "ladder/room_plan.h"
#include "ladder/tokenizer.h"
#include "tests/ladder/test_listings.h"
#include "tests/support/overlap_check.h"
#include "tests/support/random_listing.h"

namespace ladder {
namespace {

using rungwise::testing::Describe;
using rungwise::testing::FindOverlaps;
using rungwise::testing::Overlaps;
using rungwise::testing::WholePicture;
using testing::Lines;

struct Misfit {
  const char* kind;
  std::vector<std::string> lines;
};

const std::vector<Misfit>& Misfits() {
  static const auto* const kMisfits = new std::vector<Misfit>{
      {"long tags",
       {"SOR", "XIC Conveyor_1_Infeed_Photoeye_Blocked",
        "XIO Line_Emergency_Stop_Circuit_OK", "XIC Conv1_Auto",
        "OTE Conveyor_1_Motor_Run_Command", "EOR", "END"}},
      {"many operands",
       {"SOR", "XIC Ready",
        "JSR Fill_Step Recipe Step Target Actual Open Close Band Retry Alarm "
        "Status Spare Result",
        "EOR", "SOR", "XIC Start", "OTE Run", "EOR", "END"}},
      {"long operand values",
       {"SOR", "MOV Recipe_Setpoint_Temperature_Zone_3 Heater_Zone_3_Target",
        "OTE Done", "EOR", "END"}},
      {"long text block",
       {"//LINE one two three four five six seven", "SOR", "XIC I0.0",
        "OTE Q0.0", "EOR", "SOR", "XIC I0.1", "OTE Q0.1", "EOR", "END"}},
      {"wide row",
       {"SOR",    "XIC A1", "XIC A2", "XIC A3",  "XIC A4",  "XIC A5",  "XIC A6",
        "XIC A7", "XIC A8", "XIC A9", "XIC A10", "XIC A11", "XIC A12", "OTE Q1",
        "EOR",    "SOR",    "XIC B1", "OTE Q2",  "EOR",     "END"}},
      {"elements after a coil",
       {"SOR", "XIC Start", "OTE Motor", "XIC Motor", "OTL Latch",
        "TON T4 1000", "EOR", "END"}},
      {"long tags in a branch",
       {"SOR", "BST", "XIC Tank_2_Level_High_Switch", "NXB",
        "XIC Tank_2_Level_Transmitter_High_Alarm", "BND",
        "OTE Tank_2_Inlet_Valve_Close_Request", "EOR", "END"}},
      {"long remark",
       {"//COMM \"This routine runs the packaging line infeed: conveyors 1 to "
        "4, the case erector and the photoeyes at every transfer.\"",
        "SOR", "XIC I0.0", "OTE Q0.0", "EOR", "END"}},
      {"four operands and a long tag",
       {"SOR", "XIC Conveyor_1_Infeed_Photoeye_Blocked", "XIC Line_Auto",
        "OTE Q0.0", "EOR", "SOR", "XIC I0.1", "MSG Msg Control Path Status",
        "EOR", "END"}},
      {"long coil tag",
       {"SOR", "XIC I0.0", "OTE Packaging_Line_2_Case_Sealer_Fault", "EOR",
        "END"}},
  };
  return *kMisfits;
}

// The fixed layout's picture, as the pass draws it without making room.
std::vector<CanvasOp> FixedPicture(const Listing& listing, int height = 10000) {
  std::vector<ElementBox> table(listing.size());
  RecordingCanvas canvas(kRightRail + 2, height);
  canvas.SetPenWidth(2);
  canvas.SetPenColor(kRed);
  canvas.MoveTo(kLeftRail, 0);
  canvas.LineTo(kLeftRail, height);
  canvas.MoveTo(kRightRail, 0);
  canvas.LineTo(kRightRail, height);
  LayoutPass::PrepareCanvas(canvas);
  TableSink boxes(&table);
  LayoutPass pass(listing, &boxes);
  pass.Run(canvas, 0, listing.size());
  return canvas.ops();
}

TEST(RoomTest, EachMisfitIsShownWhole) {
  for (const Misfit& misfit : Misfits()) {
    SCOPED_TRACE(misfit.kind);
    const Listing listing = Lines(misfit.lines);
    const Overlaps before = FindOverlaps(FixedPicture(listing));
    EXPECT_GT(before.covered + static_cast<int>(before.problems.size()), 0)
        << "the fixed picture already shows every text";

    LadderView ladder;
    ladder.SetListing(&listing);
    EXPECT_FALSE(ladder.fits());
    const std::vector<CanvasOp> ops = WholePicture(ladder);
    const Overlaps after = FindOverlaps(ops);
    EXPECT_GT(after.texts, 0);
    EXPECT_EQ(after.covered, 0) << Describe(after);
    EXPECT_TRUE(after.problems.empty()) << Describe(after);
    // The picture is as wide as the drawing: the right rail is its last
    // column but one.
    const DiagramSize size = ladder.Size();
    bool rail_at_edge = false;
    for (const CanvasOp& op : ops) {
      if (op.kind == CanvasOp::Kind::kLine && op.pen.color == kRed &&
          op.x1 == size.width - 2) {
        rail_at_edge = true;
      }
    }
    EXPECT_TRUE(rail_at_edge) << size.width;
    // Every operand row lies inside its block: the box's left edge, 15
    // pixels left of the row's label, runs past the row's cell both ways.
    for (const CanvasOp& op : ops) {
      if (op.kind != CanvasOp::Kind::kText || op.text.size() < 3 ||
          op.text[0] != 'S' || op.text.back() != '=') {
        continue;
      }
      bool inside = false;
      for (const CanvasOp& edge : ops) {
        inside = inside ||
                 (edge.kind == CanvasOp::Kind::kLine && edge.x1 == op.x1 - 15 &&
                  edge.x2 == edge.x1 && std::min(edge.y1, edge.y2) < op.y1 &&
                  std::max(edge.y1, edge.y2) > op.y1 + 12);
      }
      EXPECT_TRUE(inside) << op.ToString();
    }
  }
}

// A press on the middle of a drawn tag or block name selects the line that
// drew it, and that line's box holds the text's cell.
TEST(RoomTest, PressOnADrawnTextSelectsItsLine) {
  for (const Misfit& misfit : Misfits()) {
    SCOPED_TRACE(misfit.kind);
    const Listing listing = Lines(misfit.lines);
    LadderView ladder;
    ladder.SetListing(&listing);
    const std::vector<CanvasOp> ops = WholePicture(ladder);
    int pressed = 0;
    size_t next_line = 0;  // texts are drawn in the order of their lines
    for (const CanvasOp& op : ops) {
      if (op.kind != CanvasOp::Kind::kText || op.font.size != 8) continue;
      // The line whose tag or name the text is.
      int line = -1;
      Tokens tokens;
      for (size_t i = next_line; i < listing.size(); ++i) {
        TokenizeLine(listing, i, &tokens);
        if (tokens.size() < 2) continue;
        const std::string_view m = tokens[0];
        const bool element =
            m == "XIC" || m == "XIO" || m == "OTE" || m == "OTL" || m == "OTU";
        if ((element && tokens[1] == op.text) ||
            (!element && m != "//COMM" && m != "//LINE" && m == op.text)) {
          line = static_cast<int>(i);
          break;
        }
      }
      if (line < 0) continue;
      next_line = line + 1;
      const int width = 7 * static_cast<int>(op.text.size());
      const int x = op.x1 + width / 2;
      // The lower part of the cell: a block's name straddles its box's top.
      const int y = op.y1 + 9;
      ASSERT_EQ(ladder.HitTest(x, y, x, y), line) << op.ToString();
      const ElementBox& box = ladder.table()[line];
      EXPECT_LE(box.left, op.x1) << op.ToString();
      EXPECT_GE(box.right, op.x1 + width - 1) << op.ToString();
      ++pressed;
    }
    EXPECT_GT(pressed, 0);
  }
}

// Whether a listing fits is the fixed picture's own verdict: every listing
// of short tags the random writer makes either fits, and then its fixed
// picture has no overlap, or does not, and then it has one.
TEST(RoomTest, FitAgreesWithTheFixedPicture) {
  int fitting = 0;
  int misfitting = 0;
  for (uint64_t key = 1; key <= 40; ++key) {
    const Listing listing = Listing::FromBytes(
        rungwise::testing::RandomListing(key, {.lines = 40}));
    LadderView ladder;
    ladder.SetListing(&listing);
    const Overlaps fixed = FindOverlaps(FixedPicture(listing));
    const bool clear = fixed.covered == 0 && fixed.problems.empty();
    EXPECT_EQ(ladder.fits(), clear) << "key " << key << "\n" << Describe(fixed);
    (ladder.fits() ? fitting : misfitting) += 1;
    if (!ladder.fits()) {
      const Overlaps after = FindOverlaps(WholePicture(ladder));
      EXPECT_EQ(after.covered, 0) << "key " << key << "\n" << Describe(after);
    }
  }
  // Both kinds occur, or the test shows nothing.
  EXPECT_GT(fitting, 0);
  EXPECT_GT(misfitting, 0);
}

// A generated program with real-length tags and blocks of many operands:
// the fixed picture hides many of its texts, the laid-out one none, with
// the cached redraw and the whole pass agreeing on every scroll position.
TEST(RoomTest, RealLengthProgramIsShownWhole) {
  const Listing listing = Listing::FromBytes(rungwise::testing::RandomListing(
      12, {.lines = 1500, .real_length = true}));
  const Overlaps before = FindOverlaps(FixedPicture(listing));
  EXPECT_GT(before.covered, before.texts / 10);
  LadderView ladder;
  ladder.SetListing(&listing);
  ASSERT_FALSE(ladder.fits());
  const Overlaps after = FindOverlaps(WholePicture(ladder));
  EXPECT_GT(after.texts, 1000);
  EXPECT_EQ(after.covered, 0) << Describe(after);
  EXPECT_TRUE(after.problems.empty()) << Describe(after);
}

// An export's rungs laid out making room: no black line drawn after a text
// touches it, as a block's box after a contact's tag did. (A plain listing
// keeps the places its pictures have always had.)
TEST(RoomTest, AnExportsTextsKeepClearOfTheLinesAfterThem) {
  Listing listing = Listing::FromBytes(rungwise::testing::RandomListing(
      12, {.lines = 1500, .real_length = true}));
  auto one_routine = std::make_shared<Sections>();
  one_routine->begins = {0};
  listing.set_sections(one_routine);
  LadderView ladder;
  ladder.SetListing(&listing);
  ASSERT_FALSE(ladder.fits());
  const Overlaps after = FindOverlaps(WholePicture(ladder));
  EXPECT_GT(after.texts, 1000);
  std::string touches;
  for (const std::string& touch : after.touches) touches += touch + "\n";
  EXPECT_EQ(after.touched, 0) << touches;
}

// The plan of a listing of no lines, or of lines without a rung: one piece,
// which fits.
TEST(RoomTest, PlansOfListingsWithoutRungs) {
  for (const char* text : {"", "\n", "END\n", "//COMM a\n\n"}) {
    const Listing listing = Listing::FromBytes(text);
    for (const size_t piece : {size_t{1}, kRoomPieceLines}) {
      const std::vector<LineRange> pieces = RungPieces(listing, piece);
      ASSERT_EQ(pieces.size(), 1u) << '"' << text << '"';
      EXPECT_EQ(pieces[0].begin, 0u);
      EXPECT_EQ(pieces[0].end, listing.size());
      EXPECT_TRUE(FixedLayoutFits(listing, piece)) << '"' << text << '"';
      EXPECT_EQ(PlanRoom(listing, piece), Room{}) << '"' << text << '"';
      EXPECT_TRUE(RoomColumns(listing, piece).widen);
    }
  }
}

// Long listings have their columns measured in pieces, on threads of their
// own; the columns are those of one pass over the whole listing, also when a
// piece starts inside a group a broken rung left open, and when the widest
// row is in the last piece.
TEST(RoomTest, ColumnsMeasuredInPiecesAreThoseOfOnePass) {
  std::vector<std::string> texts;
  for (uint64_t key = 1; key <= 12; ++key) {
    texts.push_back(
        rungwise::testing::RandomListing(key, {.lines = 3000,
                                               .well_formed = key % 3 != 0,
                                               .real_length = key % 2 == 0}));
  }
  std::string plain;
  for (int rung = 0; rung < 400; ++rung) {
    plain += "SOR\nXIC I" + std::to_string(rung) + "\nOTE Q0\nEOR\n";
  }
  // A group left open with a long upper row: every rung after it goes on
  // in its lower row, and the BND of the last rung joins right of the upper
  // row, moving the coil column.
  std::string open_group = "SOR\nBST\n";
  for (int i = 0; i < 12; ++i) {
    open_group += "XIC Upper_" + std::to_string(i) + "\n";
  }
  open_group += "NXB\nXIC B\nEOR\n" + plain + plain;
  texts.push_back(open_group + "SOR\nXIC C\nBND\nOTE Q\nEOR\n");
  std::string wide_last = plain + plain + "SOR\n";
  for (int i = 0; i < 30; ++i)
    wide_last += "XIC Tag_" + std::to_string(i) + "\n";
  texts.push_back(wide_last + "OTE Q1\nXIC After_the_coil\nEOR\nEND\n");
  for (size_t t = 0; t < texts.size(); ++t) {
    const Listing listing = Listing::FromBytes(texts[t]);
    const Room whole = RoomColumns(listing, SIZE_MAX);
    for (const size_t piece : {size_t{40}, size_t{333}}) {
      EXPECT_EQ(RoomColumns(listing, piece), whole)
          << "listing " << t << " in pieces of " << piece;
    }
  }
  const Room plain_room = RoomColumns(Listing::FromBytes(plain), SIZE_MAX);
  const Room joined_room =
      RoomColumns(Listing::FromBytes(texts[texts.size() - 2]), SIZE_MAX);
  EXPECT_GT(joined_room.coil_column, plain_room.coil_column + 200);
  const Room wide_room =
      RoomColumns(Listing::FromBytes(texts.back()), SIZE_MAX);
  EXPECT_GT(wide_room.coil_column, plain_room.coil_column + 1000);
  EXPECT_GT(wide_room.right_rail, wide_room.coil_column + 100);
}

// The columns as their definition has them, in two passes over the whole
// listing: the coil column a pass with the first asks for, then the rail
// right of what a pass with that column draws.
Room ColumnsInTwoPasses(const Listing& listing) {
  Room room;
  room.widen = true;
  room.right_rail = kLeftRail;
  struct Reached {
    int coil_need, text_reach, line_right;
  };
  const auto pass_with = [&](const Room& with) {
    DiscardSink nowhere;
    LayoutPass pass(listing, &nowhere, with);
    ExtentCanvas canvas;
    canvas.set_measure_right(true);
    LayoutPass::PrepareCanvas(canvas);
    try {
      pass.Run(canvas, 0, listing.size());
    } catch (const LayoutError&) {
    }
    return Reached{pass.coil_need(), pass.text_reach(), canvas.line_right()};
  };
  room.coil_column = pass_with(room).coil_need;
  const Reached reached = pass_with(room);
  room.right_rail =
      std::max({kRightRail, room.coil_column + (kRightRail - kCoilColumn),
                reached.line_right + 50, reached.text_reach + 10});
  return room;
}

// One pass tells where the rail stands with the coil column it finds:
// those columns are the ones two passes find, for rows whose ends follow
// the coil column and rows that reach further without a coil, wherever
// the widest of either is.
TEST(RoomTest, OnePassFindsTheColumnsOfTwo) {
  std::vector<std::string> texts;
  for (uint64_t key = 1; key <= 40; ++key) {
    texts.push_back(
        rungwise::testing::RandomListing(key, {.lines = 400 + 50 * key,
                                               .well_formed = key % 5 != 0,
                                               .terse = key % 7 == 3,
                                               .real_length = key % 2 == 0}));
  }
  // A rung whose coil stands far right of the first column, so that the
  // column the first pass finds is wider than the one it measured with.
  const std::string deep_coil = [] {
    std::string rung = "SOR\n";
    for (int i = 0; i < 14; ++i) {
      rung += "XIC Before_coil_" + std::to_string(i) + "\n";
    }
    return rung + "OTE Q\nEOR\n";
  }();
  const std::string long_row = [] {
    std::string rung = "SOR\n";
    for (int i = 0; i < 24; ++i) {
      rung += "XIC Tag_of_a_row_" + std::to_string(i) + "\n";
    }
    return rung + "EOR\n";
  }();
  // Each of these reaches furthest right past a coil, in its own way.
  const std::string after_the_coil =
      "SOR\nXIC A\nOTE Q_a_coil_with_a_long_tag\nXIC "
      "After_the_coil_a_long_way\n"
      "OTE R\nEOR\n";
  const std::string block_after_the_coil =
      "SOR\nXIC A\nOTL Q_a_latch_with_a_long_tag\nCTU Counter_A 5 "
      "A_preset_with_a_long_name\nEOR\n";
  const std::string branch_after_the_coil =
      "SOR\nXIC A\nOTE Q\nBST\nXIC B\nNXB\nXIC A_long_tag_on_the_lower_row\n"
      "OTE R\nBND\nEOR\n";
  const std::string joined_then_coil =
      "SOR\nBST\nXIC A\nOTE Q\nNXB\nXIC B\nBND\nOTE Last\n"
      "TON Timer_with_a_name 100 A_long_preset_name\nEOR\n";
  const std::string coil_on_the_lower_row =
      "SOR\nBST\nXIC A\nNXB\nOTE A_long_name_on_the_lower_row\nBND\n"
      "OTE Q\nEOR\n";
  const std::string remark =
      "SOR\n//COMM A remark longer than any row of this listing is wide, by "
      "a good way, so that it and not the rows sets where the rail stands, "
      "and further still\nXIC A\nOTE Q\nEOR\n";
  for (const std::string* reaching :
       {&after_the_coil, &block_after_the_coil, &branch_after_the_coil,
        &joined_then_coil, &coil_on_the_lower_row}) {
    texts.push_back(deep_coil + *reaching);
    texts.push_back(*reaching + deep_coil);
    texts.push_back(*reaching);
  }
  // Rows without a coil, and a remark, reaching further than any that
  // follows the column.
  texts.push_back(deep_coil + long_row + after_the_coil);
  texts.push_back(long_row + deep_coil);
  texts.push_back(deep_coil + remark);
  texts.push_back(long_row);
  for (size_t t = 0; t < texts.size(); ++t) {
    const Listing listing = Listing::FromBytes(texts[t]);
    EXPECT_EQ(RoomColumns(listing, SIZE_MAX), ColumnsInTwoPasses(listing))
        << "listing " << t;
    EXPECT_EQ(RoomColumns(listing, 64), ColumnsInTwoPasses(listing))
        << "listing " << t << " in pieces";
  }
}

// The fixed layout of a long listing is checked in pieces on threads of
// their own. Its verdict is the overlap check's over the whole fixed
// picture, also where a text block of one piece runs into the first rung of
// the next, and where a piece starts inside a group left open before it.
TEST(RoomTest, FitCheckedInPiecesAgreesWithTheWholePicture) {
  // Rungs of 20 lines each, ending with EOR, so that pieces start where
  // they do in a listing of plain rungs.
  constexpr size_t kRungLines = 20;
  const auto padded = [](std::string rung) {
    const size_t lines = std::count(rung.begin(), rung.end(), '\n');
    return rung + std::string(kRungLines - 1 - lines, '\n') + "EOR\n";
  };
  const std::string rung =
      padded("SOR\nBST\nXIC I1\nNXB\nXIC Q1\nBND\nXIO M1\nOTE Q1\n");
  // Its last lines are long, and reach down into the next rung.
  std::string block = "SOR\nXIC A\nOTE B\n//LINE";
  for (char c = 'a'; c < 'k'; ++c) {
    block += " " + std::string(c < 'h' ? 1 : 20, c);
  }
  const std::string long_block = padded(block + "\n");
  // A group left open, and a rung that closes it with a coil whose tag
  // reaches past the rail; without the open group its BND stops the pass
  // before the coil is drawn.
  const std::string open_group = padded("SOR\nBST\nXIC A\nNXB\nXIC B\n");
  const std::string closing =
      padded("SOR\nXIC C\nBND\nOTE Coil_with_a_long_name\n");
  constexpr size_t kRungs = 200;
  using Replaced = std::vector<std::pair<size_t, const std::string*>>;
  const auto make = [&](const Replaced& replaced) {
    std::string text;
    for (size_t r = 0; r < kRungs; ++r) {
      const auto it =
          std::find_if(replaced.begin(), replaced.end(),
                       [r](const auto& with) { return with.first == r; });
      text += it != replaced.end() ? *it->second : rung;
    }
    return text + "END\n";
  };
  const auto clear = [](const std::string& text) {
    const Listing listing = Listing::FromBytes(text);
    const Overlaps found = FindOverlaps(FixedPicture(listing, 1 << 24));
    return found.covered == 0 && found.problems.empty();
  };
  std::string commented;  // as an export's rung comments are written
  for (size_t r = 0; r < kRungs; ++r) {
    commented += "//LINE Rung " + std::to_string(r) + "\n" + rung;
  }

  for (const size_t piece : {size_t{64}, size_t{700}}) {
    Replaced blocks, groups, taller;  // at the seams between pieces
    for (const LineRange& lines :
         RungPieces(Listing::FromBytes(make({})), piece)) {
      if (lines.begin == 0) continue;
      ASSERT_EQ(lines.begin % kRungLines, 0u);
      const size_t first = lines.begin / kRungLines;
      blocks.push_back({first - 1, &long_block});
      groups.push_back({first - 1, &open_group});
      groups.push_back({first, &closing});
      taller.push_back({first - 1, &open_group});
      taller.push_back({first, &long_block});
    }
    const struct {
      const char* name;
      std::string text;
      bool fits;
    } kCases[] = {
        {"fitting rungs", make({}), true},
        {"rungs with comments", commented, true},
        {"a long text block at the end of every piece", make(blocks), false},
        {"a long text block in the last rung but one",
         make({{kRungs - 2, &long_block}}), false},
        {"a group left open at the end of every piece", make(groups), false},
        // The open group's rows make the rungs after it taller, so the
        // text block stays clear of the next rung.
        {"a group left open, then a long text block", make(taller), true},
    };
    for (const auto& c : kCases) {
      EXPECT_EQ(clear(c.text), c.fits) << c.name;
      const Listing listing = Listing::FromBytes(c.text);
      EXPECT_EQ(FixedLayoutFits(listing, piece), c.fits)
          << c.name << " in pieces of " << piece;
      EXPECT_EQ(FixedLayoutFits(listing, SIZE_MAX), c.fits) << c.name;
    }
  }
}

}  // namespace
}  // namespace ladder
