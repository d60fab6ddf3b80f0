// Exports laid out as their engineers read them, checked on the recorded
// picture: each routine within its own rail, comments wrapped at it, and
// nothing covered, crossed or past a rail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/program.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"
#include "tests/exports/export_files.h"
#include "tests/support/overlap_check.h"

namespace exports {
namespace {

using exports_test::Data;
using ladder::CanvasOp;
using rungwise::testing::FindOverlaps;
using rungwise::testing::Overlaps;

std::vector<CanvasOp> WholePicture(const ladder::Listing& listing) {
  ladder::LadderView ladder;
  ladder.SetListing(&listing);
  const ladder::DiagramSize size = ladder.Size();
  ladder::RecordingCanvas canvas(size.width, size.height);
  ladder.DrawListing(canvas);
  return canvas.ops();
}

std::string Describe(const Overlaps& overlaps) {
  std::string text;
  for (const std::string& problem : overlaps.problems) text += problem + "\n";
  return text;
}

std::vector<const CanvasOp*> TextsIn(const std::vector<CanvasOp>& ops,
                                     ladder::Color color) {
  std::vector<const CanvasOp*> texts;
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kText && op.font.color == color) {
      texts.push_back(&op);
    }
  }
  return texts;
}

constexpr char kLongComment[] =
    "Valve 1 opens when the tank level falls below eighty percent and "
    "closes again once the level is back above ninety percent, unless a "
    "valve fault or the emergency stop holds it shut.";
constexpr char kLongWord[] =
    "AVeryLongIdentifierWithoutAnySpacesThatIsWiderThanTheWholeRoutineItself"
    "AndMustBeCutSomewhereBetweenCharactersToFitInsideTheRailOfThisRoutine";

std::string CommentExport() {
  return std::string("PROGRAM Filler\n\tROUTINE Valves\n\t\tRC: \"") +
         kLongComment + "$NSecond line: short.$N" + kLongWord +
         "\";\n"
         "\t\tN: XIC(Level_Low)XIO(Valve_Fault)OTE(Valve_1);\n"
         "\t\tN: XIC(A)OTE(B);\n"
         "\tEND_ROUTINE\nEND_PROGRAM\n";
}

// A comment wider than its routine is cut at spaces into lines that end
// before the rail, each of its own lines starting a line; a word wider than
// the rail is cut between its characters.
TEST(ExportLayoutTest, CommentsWrapAtTheRoutinesRail) {
  Program program = ReadProgram(CommentExport(), "comment.L5K");
  const ladder::Listing listing = TakeListing(program);
  const std::vector<CanvasOp> ops = WholePicture(listing);
  const std::vector<const CanvasOp*> lines = TextsIn(ops, ladder::kRed);
  // Worked out by hand at 7 pixels a byte and a width of 750 - 57 - 10 =
  // 683 pixels (97 bytes): the first line in two, the second as it
  // stands, the long word in 97 bytes and the rest.
  const std::string first(kLongComment);
  const size_t cut = first.rfind(' ', 97);
  const std::vector<std::string> expected = {
      first.substr(0, cut), first.substr(cut + 1), "Second line: short.",
      std::string(kLongWord).substr(0, 97), std::string(kLongWord).substr(97)};
  std::vector<std::string> shown;
  for (const CanvasOp* line : lines) shown.push_back(line->text);
  EXPECT_EQ(shown, expected);
  for (size_t k = 1; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k]->x1, 57);
    EXPECT_EQ(lines[k]->y1, lines[k - 1]->y1 + 13);
  }
  const Overlaps overlaps = FindOverlaps(ops);
  EXPECT_EQ(overlaps.covered, 0) << Describe(overlaps);
  EXPECT_TRUE(overlaps.problems.empty()) << Describe(overlaps);
  // The rail stays where the rungs put it: the comment does not move it.
  ladder::LadderView ladder;
  ladder.SetListing(&listing);
  EXPECT_EQ(ladder.Size().width, 752);
}

// A remark too: a long routine name is wrapped at the rail, and the rung
// below moves down by the lines it took.
TEST(ExportLayoutTest, RemarksWrapAtTheRail) {
  const std::string name(120, 'R');
  Program program =
      ReadProgram("PROGRAM P\n\tROUTINE " + name +
                      "\n\t\tN: XIC(A)OTE(B);\n\tEND_ROUTINE\nEND_PROGRAM\n",
                  "remark.L5K");
  const ladder::Listing listing = TakeListing(program);
  const std::vector<CanvasOp> ops = WholePicture(listing);
  const std::vector<const CanvasOp*> lines = TextsIn(ops, ladder::kGreen);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->text, ("P/" + name).substr(0, 97));
  EXPECT_EQ(lines[1]->text, ("P/" + name).substr(97));
  const Overlaps overlaps = FindOverlaps(ops);
  EXPECT_EQ(overlaps.covered, 0) << Describe(overlaps);
  EXPECT_TRUE(overlaps.problems.empty()) << Describe(overlaps);
}

// Every hand-written export of the tests reads: no text covered or crossed,
// nothing past the rail of its routine.
TEST(ExportLayoutTest, EveryExportReads) {
  for (const char* name :
       {"aoi.L5X", "bare_routines.L5K", "motor.L5K", "motor.L5X",
        "one_program.L5X", "one_rung.L5X", "scopes.L5K", "scopes.L5X"}) {
    SCOPED_TRACE(name);
    Program program = LoadProgram(Data(name));
    const ladder::Listing listing = TakeListing(program);
    const Overlaps overlaps = FindOverlaps(WholePicture(listing));
    EXPECT_EQ(overlaps.covered, 0) << Describe(overlaps);
    EXPECT_TRUE(overlaps.problems.empty()) << Describe(overlaps);
  }
}

}  // namespace
}  // namespace exports
