// The picture of the changed rungs on the recording canvas: which elements
// are framed in the mark colour, the order of the versions, the folded
// unchanged rungs and the legend.
#include "compare/change_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compare/diff.h"
#include "compare/version.h"
#include "exports/program.h"
#include "ladder/layout.h"
#include "ladder/recording_canvas.h"
#include "ladder/text_codec.h"

namespace compare {
namespace {

using ladder::CanvasOp;

struct Box {
  int left, top, right, bottom;
  bool Holds(int x, int y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

// The frames drawn in the mark colour: four lines each.
std::vector<Box> Frames(const std::vector<CanvasOp>& ops) {
  std::vector<Box> frames;
  std::vector<const CanvasOp*> lines;
  for (const CanvasOp& op : ops) {
    if (op.kind != CanvasOp::Kind::kLine || op.pen.color != kChangeMark) {
      continue;
    }
    lines.push_back(&op);
    if (lines.size() < 4) continue;
    Box box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const CanvasOp* line : lines) {
      box.left = std::min({box.left, line->x1, line->x2});
      box.right = std::max({box.right, line->x1, line->x2});
      box.top = std::min({box.top, line->y1, line->y2});
      box.bottom = std::max({box.bottom, line->y1, line->y2});
    }
    frames.push_back(box);
    lines.clear();
  }
  EXPECT_TRUE(lines.empty()) << "a frame not closed";
  return frames;
}

// Every text op with exactly this text.
std::vector<const CanvasOp*> Texts(const std::vector<CanvasOp>& ops,
                                   const std::string& text) {
  std::vector<const CanvasOp*> found;
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kText && op.text == text) {
      found.push_back(&op);
    }
  }
  return found;
}

int FramesHolding(const std::vector<Box>& frames, const CanvasOp& text) {
  return static_cast<int>(std::count_if(
      frames.begin(), frames.end(),
      [&](const Box& box) { return box.Holds(text.x1, text.y1); }));
}

constexpr char kOld[] =
    "//COMM Pumps\n"
    "SOR\nXIC Start\nXIO Stop\nOTE Pump\nEOR\n"
    "SOR\nXIC Pump\nOTE Lamp\nEOR\n"
    "SOR\nXIC Lamp\nOTE Horn\nEOR\n"
    "SOR\nXIC Horn\nOTE Bell\nEOR\n"
    "END\n";
// Rung 0: Stop becomes Halt; a rung is added after the last.
constexpr char kNew[] =
    "//COMM Pumps\n"
    "SOR\nXIC Start\nXIO Halt\nOTE Pump\nEOR\n"
    "SOR\nXIC Pump\nOTE Lamp\nEOR\n"
    "SOR\nXIC Lamp\nOTE Horn\nEOR\n"
    "SOR\nXIC Horn\nOTE Bell\nEOR\n"
    "SOR\nXIC Bell\nOTE Siren\nEOR\n"
    "END\n";

TEST(ChangeSheetTest, MarksWhatDiffersAndFoldsTheRest) {
  const Version a(exports::ReadProgram(kOld, "old.txt"));
  const Version b(exports::ReadProgram(kNew, "new.txt"));
  const ProgramDiff diff = CompareVersions(a, b);
  ladder::RecordingCanvas canvas(kSheetWidth, 1);
  const SheetSize size =
      DrawChangeSheet(canvas, a, b, diff, "old.txt", "new.txt");
  const std::vector<CanvasOp>& ops = canvas.ops();
  const std::vector<Box> frames = Frames(ops);
  // The legend's sample, the old and the new operand, the added rung.
  ASSERT_EQ(frames.size(), 4u);

  const auto stop = Texts(ops, "Stop");
  const auto halt = Texts(ops, "Halt");
  const auto start = Texts(ops, "Start");
  ASSERT_EQ(stop.size(), 1u);
  ASSERT_EQ(halt.size(), 1u);
  ASSERT_EQ(start.size(), 2u);  // in the old and in the new rung
  EXPECT_EQ(FramesHolding(frames, *stop[0]), 1);
  EXPECT_EQ(FramesHolding(frames, *halt[0]), 1);
  for (const CanvasOp* text : start) EXPECT_EQ(FramesHolding(frames, *text), 0);
  // The old rung above the new one.
  EXPECT_LT(stop[0]->y1, halt[0]->y1);

  // The added rung is framed whole; the unchanged ones are one line.
  const auto siren = Texts(ops, "Siren");
  ASSERT_EQ(siren.size(), 1u);
  EXPECT_EQ(FramesHolding(frames, *siren[0]), 1);
  EXPECT_TRUE(Texts(ops, "Lamp").empty());
  EXPECT_EQ(Texts(ops, "3 rungs unchanged").size(), 1u);

  // Routine and rung numbers beside the rungs: the labels and the numbers
  // the pass draws at the EOR.
  EXPECT_EQ(Texts(ops, "Pumps").size(), 1u);
  EXPECT_EQ(Texts(ops, "OLD  rung 0, changed").size(), 1u);
  EXPECT_EQ(Texts(ops, "NEW  rung 0").size(), 1u);
  EXPECT_EQ(Texts(ops, "NEW  rung 4, added").size(), 1u);
  EXPECT_EQ(Texts(ops, "00004").size(), 1u);
  EXPECT_EQ(Texts(ops, "00000").size(), 2u);

  // The legend heads the sheet and explains the colour.
  EXPECT_EQ(Texts(ops, "differs between OLD and NEW").size(), 1u);
  EXPECT_LT(frames[0].bottom, stop[0]->y1);
  for (const CanvasOp& op : ops) {
    EXPECT_LT(op.y1, size.height);
    EXPECT_LE(op.x1, size.width);
  }
}

// A rung is drawn in its version's encoding: alone, the bytes of 掳 in
// GB2312 would read as the UTF-8 of °.
TEST(ChangeSheetTest, RungsAreDrawnInTheirVersionsEncoding) {
  const std::string head = "//COMM \xCB\xCE\xCC\xE5\n";  // 宋体, not UTF-8
  const std::string comment =
      "//LINE \"80 \xC2\xB0"
      "C\"\n";
  const Version a(exports::ReadProgram(
      head + comment + "SOR\nXIC Hot\nOTE Fan\nEOR\nEND\n", "old.txt"));
  const Version b(exports::ReadProgram(
      head + comment + "SOR\nXIO Hot\nOTE Fan\nEOR\nEND\n", "new.txt"));
  ASSERT_EQ(a.listing().encoding(), ladder::Encoding::kGb18030);
  ladder::RecordingCanvas canvas(kSheetWidth, 1);
  DrawChangeSheet(canvas, a, b, CompareVersions(a, b), "old.txt", "new.txt");
  EXPECT_EQ(Texts(canvas.ops(),
                  "80 \xE6\x8E\xB3"
                  "C")
                .size(),
            2u);
  EXPECT_TRUE(Texts(canvas.ops(),
                    "80 \xC2\xB0"
                    "C")
                  .empty());
}

// A comment's text starts above its box: the frame of a changed comment
// passes above its first line, not through it.
TEST(ChangeSheetTest, AChangedCommentIsFramedClearOfItsText) {
  const Version a(exports::ReadProgram(
      "//LINE Starts pump\nSOR\nXIC Start\nOTE Pump\nEOR\nEND\n", "old.txt"));
  const Version b(exports::ReadProgram(
      "//LINE Stops pump\nSOR\nXIC Start\nOTE Pump\nEOR\nEND\n", "new.txt"));
  const ProgramDiff diff = CompareVersions(a, b);
  ladder::RecordingCanvas canvas(kSheetWidth, 1);
  DrawChangeSheet(canvas, a, b, diff, "old.txt", "new.txt");
  const std::vector<Box> frames = Frames(canvas.ops());
  for (const char* first : {"Starts", "Stops"}) {
    const auto text = Texts(canvas.ops(), first);
    ASSERT_EQ(text.size(), 1u) << first;
    const auto around = std::find_if(
        frames.begin(), frames.end(),
        [&](const Box& box) { return box.Holds(text[0]->x1, text[0]->y1); });
    ASSERT_NE(around, frames.end()) << first;
    // The 2-pixel line lies wholly above the text's 13-pixel cell.
    EXPECT_LT(around->top + 1, text[0]->y1) << first;
    EXPECT_GT(around->bottom, text[0]->y1 + 13) << first;
  }
}

TEST(ChangeSheetTest, NoDiagramColourIsTheMarkColour) {
  const Version a(exports::ReadProgram(kOld, "old.txt"));
  const Version b(exports::ReadProgram(kNew, "new.txt"));
  ladder::RecordingCanvas canvas(kSheetWidth, 1);
  DrawChangeSheet(canvas, a, b, CompareVersions(a, b), "old", "new");
  for (const CanvasOp& op : canvas.ops()) {
    if (op.kind == CanvasOp::Kind::kText) {
      EXPECT_NE(op.font.color, kChangeMark) << op.ToString();
    } else if (op.pen.color == kChangeMark) {
      EXPECT_EQ(op.kind, CanvasOp::Kind::kLine) << op.ToString();
    }
  }
}

TEST(ChangeSheetTest, RungsThatDoNotFitAreLaidOutWithRoomAndLineUp) {
  // Blocks of long operands do not fit the fixed layout: the rung is laid
  // out making room, as the diagram would, the old and the new one alike.
  const std::string blocks =
      "MOV Recipe_Table[12].Setpoint Line_Speed_Target\n"
      "CPT Result_Value ((Level+Offset)*2.5)\n"
      "CMP \"ATAN(_Test) > 1.0\"\nOTE Motor\nEOR\nEND\n";
  const std::string old_text = "SOR\nXIC Start\n" + blocks;
  const std::string new_text = "SOR\nXIC Halt\n" + blocks;
  const Version a(exports::ReadProgram(old_text, "old.txt"));
  const Version b(exports::ReadProgram(new_text, "new.txt"));
  ladder::RecordingCanvas canvas(kSheetWidth, 1);
  DrawChangeSheet(canvas, a, b, CompareVersions(a, b), "old", "new");
  // The right rails: red vertical lines right of the left rail.
  std::vector<int> rails;
  for (const CanvasOp& op : canvas.ops()) {
    if (op.kind == CanvasOp::Kind::kLine && op.pen.color == ladder::kRed &&
        op.x1 == op.x2 && op.x1 > ladder::kLeftRail) {
      rails.push_back(op.x1);
    }
  }
  ASSERT_EQ(rails.size(), 2u);
  EXPECT_GT(rails[0], ladder::kRightRail);
  EXPECT_EQ(rails[0], rails[1]);
  const auto motor = Texts(canvas.ops(), "Motor");
  ASSERT_EQ(motor.size(), 2u);
  EXPECT_EQ(motor[0]->x1, motor[1]->x1);
}

// Draws the sheet of two versions, which must stay short of a picture's
// limit, and returns the texts drawn that `counts` takes and the count the
// text holding `left_told` gives of those left out (-1 when none).
std::pair<int, int> DrawnAndLeft(
    const std::string& old_text, const std::string& new_text,
    const std::function<bool(const std::string&)>& counts,
    std::string_view left_told) {
  const Version a(exports::ReadProgram(old_text, "old.txt"));
  const Version b(exports::ReadProgram(new_text, "new.txt"));
  ladder::RecordingCanvas canvas(kSheetWidth, 1);
  const SheetSize size =
      DrawChangeSheet(canvas, a, b, CompareVersions(a, b), "old", "new");
  EXPECT_LT(size.height, 31000);
  int drawn = 0;
  int left = -1;
  for (const CanvasOp& op : canvas.ops()) {
    if (op.kind != CanvasOp::Kind::kText) continue;
    if (counts(op.text)) ++drawn;
    if (op.text.find(left_told) != std::string::npos) left = std::stoi(op.text);
  }
  return {drawn, left};
}

TEST(ChangeSheetTest, AVeryLongSheetEndsWithTheCountOfWhatIsLeft) {
  std::string old_text = "//COMM Long\n", new_text = old_text;
  for (int k = 0; k < 3000; ++k) {
    const std::string rung =
        "SOR\nXIC I" + std::to_string(k) + "\nOTE Q\nEOR\n";
    old_text += rung;
    new_text += k % 2 == 0
                    ? "SOR\nXIC X" + std::to_string(k) + "\nXIO Y\nOTE Q\nEOR\n"
                    : rung;
  }
  const auto [drawn, left] = DrawnAndLeft(
      old_text, new_text,
      [](const std::string& text) { return text.starts_with("OLD  rung "); },
      " more changes not drawn");
  EXPECT_GT(drawn, 10);
  EXPECT_EQ(drawn + left, 1500);
}

// Thousands of changed lines outside one routine's rungs stop at the same
// height, with the count of the lines left.
TEST(ChangeSheetTest, ManyLinesOutsideRungsEndWithTheCountOfWhatIsLeft) {
  std::string old_text = "//COMM Long\nSOR\nXIC A\nEOR\n", new_text = old_text;
  for (int k = 0; k < 2000; ++k) {
    old_text += "XIC S" + std::to_string(k) + "\n";
    new_text += "XIC T" + std::to_string(k) + "\n";
  }
  const auto [drawn, left] = DrawnAndLeft(
      old_text, new_text,
      [](const std::string& text) {
        return text.starts_with("- XIC S") || text.starts_with("+ XIC T");
      },
      " more lines outside rungs not drawn");
  EXPECT_GT(drawn, 100);
  EXPECT_EQ(drawn + left, 4000);
}

// A rung wider than one picture holds is told of in its place; the sheet
// keeps the width of the rest.
TEST(ChangeSheetTest, ARungTooWideIsToldOfNotDrawn) {
  const std::string tag(6000, 'T');
  const Version a(exports::ReadProgram(
      "SOR\nXIC A\nOTE B\nEOR\nSOR\nXIC C\nOTE D\nEOR\nEND\n", "old.txt"));
  const Version b(exports::ReadProgram("SOR\nXIC " + tag +
                                           "\nOTE B\nEOR\nSOR\nXIC C\nXIO "
                                           "E\nOTE D\nEOR\nEND\n",
                                       "new.txt"));
  ladder::RecordingCanvas canvas(kSheetWidth, 1);
  const SheetSize size =
      DrawChangeSheet(canvas, a, b, CompareVersions(a, b), "old", "new");
  EXPECT_LT(size.width, 2000);
  int told = 0;
  for (const CanvasOp& op : canvas.ops()) {
    if (op.kind != CanvasOp::Kind::kText) continue;
    EXPECT_NE(op.text, tag);
    told += op.text.ends_with(" columns wide, not drawn)");
  }
  // Both versions of rung 0, the old laid out as wide to line up with the
  // new; rung 1 is drawn.
  EXPECT_EQ(told, 2);
  EXPECT_EQ(Texts(canvas.ops(), "A").size(), 0u);
  EXPECT_EQ(Texts(canvas.ops(), "E").size(), 1u);
}

}  // namespace
}  // namespace compare
