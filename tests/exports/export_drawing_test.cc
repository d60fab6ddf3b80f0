// Exports drawn as the window draws them, checked on the picture: what is
// shown, in what colour, and that no text is covered or crossed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/program.h"
#include "ladder/ladder_view.h"
#include "ladder/recording_canvas.h"
#include "tests/support/overlap_check.h"

namespace exports {
namespace {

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

const CanvasOp* TextOp(const std::vector<CanvasOp>& ops,
                       const std::string& text) {
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kText && op.text == text) return &op;
  }
  return nullptr;
}

// One broken rung between two good ones, in both formats: the picture
// shows the good rungs' elements and, where the broken one stood, its
// error in red, every text clear of the others.
TEST(ExportDrawingTest, ABrokenRungIsDrawnAsItsErrorInItsPlace) {
  const std::vector<std::pair<std::string, std::string>> exports = {
      {"broken.L5K",
       "PROGRAM P\n\tROUTINE R\n\t\tN: XIC(Start)OTE(Motor);\n"
       "\t\tRC: \"Seal in\";\n\t\tN: XIC(Motor)[OTE(Seal);\n"
       "\t\tN: XIC(Stop)OTE(Lamp);\n\tEND_ROUTINE\nEND_PROGRAM\n"},
      {"broken.L5X",
       "<?xml version=\"1.0\"?>\n<RSLogix5000Content><Controller>"
       "<Programs><Program Name=\"P\"><Routines><Routine Name=\"R\" "
       "Type=\"RLL\"><RLLContent>\n"
       "<Rung Number=\"0\"><Text>XIC(Start)OTE(Motor);</Text></Rung>\n"
       "<Rung Number=\"1\"><Comment>Seal in</Comment>"
       "<Text>XIC(Motor)[OTE(Seal);</Text></Rung>\n"
       "<Rung Number=\"2\"><Text>XIC(Stop)OTE(Lamp);</Text></Rung>\n"
       "</RLLContent></Routine></Routines></Program></Programs>"
       "</Controller></RSLogix5000Content>\n"},
  };
  for (const auto& [name, bytes] : exports) {
    SCOPED_TRACE(name);
    Program program = ReadProgram(bytes, name, BrokenRungs::kShow);
    const ladder::Listing listing = TakeListing(program);
    const std::vector<CanvasOp> ops = WholePicture(listing);
    const CanvasOp* error =
        TextOp(ops, "rung 1: '[' is not closed at column 11");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->font.color, ladder::kRed);
    const CanvasOp* comment = TextOp(ops, "Seal in");
    ASSERT_NE(comment, nullptr);
    // In the broken rung's place: below its comment and the rung before,
    // above the rung after.
    const CanvasOp* before = TextOp(ops, "Motor");
    const CanvasOp* after = TextOp(ops, "Stop");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_LT(before->y1, comment->y1);
    EXPECT_LT(comment->y1, error->y1);
    EXPECT_LT(error->y1, after->y1);
    EXPECT_NE(TextOp(ops, "Lamp"), nullptr);
    EXPECT_EQ(TextOp(ops, "Seal"), nullptr);  // nothing of the broken rung
    const Overlaps overlaps = FindOverlaps(ops);
    EXPECT_EQ(overlaps.covered, 0) << Describe(overlaps);
    EXPECT_TRUE(overlaps.problems.empty()) << Describe(overlaps);
  }
}

}  // namespace
}  // namespace exports
