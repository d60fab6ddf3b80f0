// The marks the window draws over the new version's diagram, on the
// recording canvas, and the places Find next steps through.
#include "compare/change_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compare/change_sheet.h"
#include "exports/program.h"
#include "ladder/ladder_view.h"
#include "ladder/recording_canvas.h"

namespace compare {
namespace {

using ladder::CanvasOp;

constexpr char kOld[] =
    "//COMM Pumps\n"
    "SOR\nXIC A\nOTE Q1\nEOR\n"  // changed: A becomes B
    "SOR\nXIC C\nOTE Q2\nEOR\n"  // removed
    "SOR\nXIC D\nOTE Q3\nEOR\n"
    "END\n";
constexpr char kNew[] =
    "//COMM Pumps\n"             // 0
    "SOR\nXIC B\nOTE Q1\nEOR\n"  // 1-4
    "SOR\nXIC D\nOTE Q3\nEOR\n"  // 5-8: where the removed rung was
    "SOR\nXIC E\nOTE Q4\nEOR\n"  // 9-12: added
    "//COMM Alarms\n"            // 13: a routine added
    "SOR\nXIC F\nOTE H\nEOR\n"   // 14-17
    "END\n";

// The marks drawn over the whole diagram of `listing` (800 x 2000), which
// `view` shows after.
std::vector<CanvasOp> MarkOps(const ladder::Listing& listing,
                              const ChangeMarks& marks,
                              ladder::LadderView* view) {
  view->SetListing(&listing);
  ladder::RecordingCanvas canvas(800, 2000);
  view->DrawListing(canvas);
  canvas.clear();
  marks.Draw(canvas, view->table(), view->count());
  return canvas.ops();
}

TEST(ChangeMarksTest, EachKindOfChangeIsMarkedWhereItIs) {
  const Version a(exports::ReadProgram(kOld, "old.txt"));
  const Version b(exports::ReadProgram(kNew, "new.txt"));
  const ProgramDiff diff = CompareVersions(a, b);
  const ChangeMarks marks(diff);
  EXPECT_EQ(marks.stops(), (std::vector<int>{1, 5, 9, 13}));
  EXPECT_EQ(marks.NextStop(-1), 1);
  EXPECT_EQ(marks.NextStop(1), 5);
  EXPECT_EQ(marks.NextStop(6), 9);
  EXPECT_EQ(marks.NextStop(13), 1);  // round again

  ladder::LadderView view;
  const std::vector<CanvasOp> ops = MarkOps(b.listing(), marks, &view);

  // Every mark is drawn in the mark colour; gather its lines.
  struct Segment {
    int x1, y1, x2, y2, width;
  };
  std::vector<Segment> lines;
  for (const CanvasOp& op : ops) {
    ASSERT_EQ(op.kind, CanvasOp::Kind::kLine) << op.ToString();
    ASSERT_EQ(op.pen.color, kChangeMark) << op.ToString();
    lines.push_back({op.x1, op.y1, op.x2, op.y2, op.pen.width});
  }
  const auto& table = view.table();
  const auto framed = [&](int line) {
    const ladder::ElementBox& box = table[static_cast<size_t>(line)];
    // The top edge of a frame just outside the box.
    return std::any_of(lines.begin(), lines.end(), [&](const Segment& s) {
      return s.y1 == s.y2 && s.y1 == box.top - 2 && s.x1 == box.left - 2 &&
             s.x2 == box.right + 2;
    });
  };
  EXPECT_TRUE(framed(2));   // XIC B
  EXPECT_FALSE(framed(3));  // OTE Q1, the same in both
  EXPECT_FALSE(framed(6));  // XIC D, unchanged
  EXPECT_TRUE(framed(13));  // the added routine's remark
  // A bar left of the changed rung, between its top and the next rung's.
  const ladder::ElementBox& changed = table[1];
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Segment& s) {
    return s.x1 == 4 && s.x2 == 4 && s.y1 > changed.top &&
           s.y2 < changed.bottom && s.width == 4;
  }));
  // A thick line above the rung that now stands where one was removed.
  const ladder::ElementBox& after_removed = table[5];
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Segment& s) {
    return s.y1 == s.y2 && s.y1 == after_removed.top - 6 && s.width == 4 &&
           s.x1 == 0 && s.x2 > ladder::kRightRail;
  }));
  // Added rungs are framed whole: across both rails, around the coil row.
  for (const int sor : {9, 14}) {
    const ladder::ElementBox& rung = table[static_cast<size_t>(sor)];
    const int wire = rung.top + 35;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const Segment& s) {
                              return s.y1 == s.y2 && s.y1 < wire &&
                                     s.y1 > rung.top && s.x1 < 10 &&
                                     s.x2 > ladder::kRightRail;
                            }))
        << "rung at line " << sor;
  }
}

// A removed routine is marked where it stood: a bar above the routine that
// now follows it, or above the last rung when it was the last.
// Lines outside the rungs that changed are stops and framed where the new
// version has them; a line removed is marked on the rung that now follows
// where it stood (the routine's last rung when none does).
TEST(ChangeMarksTest, LinesOutsideRungsAreMarked) {
  const Version a(exports::ReadProgram(
      "//COMM Pumps\nSOR\nXIC A\nEOR\nOTE Stray\n"
      "//COMM Fans\nSOR\nXIC B\nEOR\n//LINE Old note\nEND\n",
      "old.txt"));
  const Version b(exports::ReadProgram(
      "//COMM Pumps\nSOR\nXIC A\nEOR\nOTE Stray\nOTE Other\n"  // 0-5
      "//COMM Fans\nSOR\nXIC B\nEOR\nEND\n",                   // 6-10
      "new.txt"));
  const ChangeMarks marks(CompareVersions(a, b));
  EXPECT_EQ(marks.stops(), (std::vector<int>{5, 7}));
  // A stray line removed between two rungs: on the second.
  const Version c(exports::ReadProgram(
      "//COMM R\nSOR\nXIC A\nEOR\nXIC S\nSOR\nXIC C\nEOR\nEND\n", "c.txt"));
  const Version d(exports::ReadProgram(
      "//COMM R\nSOR\nXIC A\nEOR\nSOR\nXIC C\nEOR\nEND\n", "d.txt"));
  EXPECT_EQ(ChangeMarks(CompareVersions(c, d)).stops(), (std::vector<int>{4}));

  ladder::LadderView view;
  const std::vector<CanvasOp> ops = MarkOps(b.listing(), marks, &view);
  const ladder::ElementBox other = view.table()[5];
  const ladder::ElementBox frame = MarkFrame(other, false);
  EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [&](const CanvasOp& op) {
    return op.x1 == frame.left && op.y1 == frame.top;
  })) << "no frame round OTE Other";
}

// What was removed is marked where it stood, by a bar between what stands
// before and after it now: above the rung or routine that follows it in
// the new version, or, when it stood last, below the last rung before it,
// where a bar above the next routine's remark stands. F3 stops at the line
// the bar is drawn at. (A rung removed at a routine's end was marked above
// the routine's remark, and a routine removed last above the last rung.)
TEST(ChangeMarksTest, WhatWasRemovedIsMarkedWhereItStood) {
  const std::string alpha = "//COMM Alpha\nSOR\nXIC A\nOTE B\nEOR\n";
  const std::string beta = "//COMM Beta\nSOR\nXIC C\nOTE D\nEOR\n";
  const std::string gamma = "//COMM Gamma\nSOR\nXIC E\nOTE F\nEOR\n";
  const std::string gone = "SOR\nXIC Gone\nOTE G\nEOR\n";
  struct Case {
    std::string old_text, new_text;
    int stop;  // the line of the new version F3 stops at
    // The line whose top the bar stands just above, or -1 for a bar below
    // the last rung of the diagram: under its coil, above its box's end.
    int bar_above;
  };
  const Case cases[] = {
      // Routines removed: between two, the last, the first.
      {alpha + beta + gamma + "END\n", alpha + gamma + "END\n", 5, 5},
      {alpha + beta + gamma + "END\n", alpha + beta + "END\n", 6, -1},
      {alpha + beta + "END\n", beta + "END\n", 0, 0},
      // A rung removed at the end of a routine, before another routine and
      // before the END.
      {alpha + gone + beta + "END\n", alpha + beta + "END\n", 1, 5},
      {alpha + beta + gone + "END\n", alpha + beta + "END\n", 6, -1},
      // A routine's only rung removed: above the routine that follows.
      {alpha + beta + "END\n", "//COMM Alpha\n" + beta + "END\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_text + " -> " + c.new_text);
    const Version a(exports::ReadProgram(c.old_text, "old.txt"));
    const Version b(exports::ReadProgram(c.new_text, "new.txt"));
    const ChangeMarks marks(CompareVersions(a, b));
    EXPECT_EQ(marks.stops(), std::vector<int>{c.stop});
    ladder::LadderView view;
    const std::vector<CanvasOp> ops = MarkOps(b.listing(), marks, &view);
    std::vector<int> bars;
    for (const CanvasOp& op : ops) {
      if (op.kind == CanvasOp::Kind::kLine && op.y1 == op.y2 &&
          op.pen.width == 4 && op.x1 == 0) {
        bars.push_back(op.y1);
      }
    }
    ASSERT_EQ(bars.size(), 1u);
    const auto& table = view.table();
    if (c.bar_above >= 0) {
      EXPECT_EQ(bars[0], table[static_cast<size_t>(c.bar_above)].top - 6);
    } else {
      const size_t coil = static_cast<size_t>(c.stop) + 2;  // OTE
      EXPECT_GT(bars[0], table[coil].bottom);
      EXPECT_LT(bars[0], table[static_cast<size_t>(c.stop)].bottom);
    }
  }
}

// A comment's text starts above its box: the window's frame of a changed
// comment passes above its first line, not through it.
TEST(ChangeMarksTest, AChangedCommentIsFramedClearOfItsText) {
  const Version a(exports::ReadProgram(
      "SOR\nXIC A\nOTE Q\nEOR\n//LINE Starts pump\nSOR\nXIC B\nOTE R\nEOR\n",
      "old.txt"));
  const Version b(exports::ReadProgram(
      "SOR\nXIC A\nOTE Q\nEOR\n//LINE Stops pump\nSOR\nXIC B\nOTE R\nEOR\n",
      "new.txt"));
  const ChangeMarks marks(CompareVersions(a, b));
  ladder::LadderView view;
  view.SetListing(&b.listing());
  ladder::RecordingCanvas canvas(800, 2000);
  view.DrawListing(canvas);
  const auto text =
      std::find_if(canvas.ops().begin(), canvas.ops().end(),
                   [](const CanvasOp& op) { return op.text == "Stops"; });
  ASSERT_NE(text, canvas.ops().end());
  const CanvasOp stops = *text;
  canvas.clear();
  marks.Draw(canvas, view.table(), view.count());
  int above = 0;
  for (const CanvasOp& op : canvas.ops()) {
    if (op.y1 != op.y2 || op.x2 < stops.x1 || op.x1 > stops.x1) continue;
    // No edge of a frame crosses the text's 13-pixel cell.
    EXPECT_FALSE(op.y1 + 1 >= stops.y1 && op.y1 - 1 < stops.y1 + 13)
        << op.ToString() << " through " << stops.ToString();
    above += op.y1 < stops.y1;
  }
  EXPECT_EQ(above, 1);
}

TEST(ChangeMarksTest, MarksOnlyWhatThePictureShows) {
  std::string many = "//COMM Long\n";
  std::string changed = many;
  for (int k = 0; k < 500; ++k) {
    const std::string rung =
        "SOR\nXIC I" + std::to_string(k) + "\nOTE Q\nEOR\n";
    many += rung;
    changed += k == 2 || k == 480 ? "SOR\nXIC X\nOTE Q\nEOR\n" : rung;
  }
  const Version a(exports::ReadProgram(many, "old.txt"));
  const Version b(exports::ReadProgram(changed, "new.txt"));
  const ChangeMarks marks(CompareVersions(a, b));
  ladder::LadderView view;
  view.SetListing(&b.listing());
  ladder::RecordingCanvas canvas(800, 400);
  view.DrawListing(canvas);  // the top of the diagram only
  canvas.clear();
  marks.Draw(canvas, view.table(), view.count());
  ASSERT_FALSE(canvas.ops().empty());
  for (const CanvasOp& op : canvas.ops()) {
    EXPECT_LT(std::min(op.y1, op.y2), 400) << op.ToString();
  }
}

}  // namespace
}  // namespace compare
