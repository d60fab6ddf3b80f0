// Exports drawn as the window draws them, checked on the picture: what is
// shown, in what colour, and that no text is covered or crossed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exports/program.h"
#include "ladder/diagram.h"
#include "ladder/glyphs.h"
#include "ladder/ladder_view.h"
#include "ladder/recording_canvas.h"
#include "tests/support/overlap_check.h"

namespace exports {
namespace {

using ladder::CanvasOp;
using rungwise::testing::Describe;
using rungwise::testing::FindOverlaps;
using rungwise::testing::Overlaps;
using rungwise::testing::WholePicture;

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

// The lines drawn right above `label`, from the top: texts in the
// descriptions' colour at its x, 12 pixels apart, the last 12 above it.
std::vector<std::string> NoteAbove(const std::vector<CanvasOp>& ops,
                                   const CanvasOp& label) {
  std::vector<std::string> lines;
  for (int y = label.y1 - 12;; y -= 12) {
    const CanvasOp* found = nullptr;
    for (const CanvasOp* op : TextsIn(ops, ladder::kDescriptionColor)) {
      if (op->x1 == label.x1 && op->y1 == y) found = op;
    }
    if (found == nullptr) break;
    lines.insert(lines.begin(), found->text);
  }
  return lines;
}

// Descriptions whose cell a black line meets, drawn before or after it:
// a line under a description's cell would be cut by it.
std::vector<std::string> CrossedNotes(const std::vector<CanvasOp>& ops) {
  std::vector<std::string> crossed;
  for (const CanvasOp* note : TextsIn(ops, ladder::kDescriptionColor)) {
    const int left = note->x1;
    const int right = note->x1 + ladder::MeasureText(note->text).width;
    const int top = note->y1;
    const int bottom = note->y1 + 12;
    for (const CanvasOp& op : ops) {
      if (op.kind != CanvasOp::Kind::kLine || op.pen.color != ladder::kBlack) {
        continue;
      }
      if (std::max(op.x1, op.x2) >= left && std::min(op.x1, op.x2) < right &&
          std::max(op.y1, op.y2) >= top && std::min(op.y1, op.y2) < bottom) {
        crossed.push_back(note->ToString() + " by " + op.ToString());
      }
    }
  }
  return crossed;
}

// A hand-written export whose tags, members, alias, program tag and add-on
// instruction parameters carry descriptions: each shows above the label it
// belongs to, wrapped to its element, in its own colour; blocks name their
// operands and show the timer's values; nothing covers anything. Turned
// off, no description is drawn and the rest stays readable.
// Both formats: the L5K file declares the same tags (its alias with a
// description of its own, its members' comments as COMMENT.DN := ...).
class DescriptionsTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DescriptionsTest, StandAboveTheirLabels) {
  Program program =
      LoadProgram(std::string(EXPORTS_DATA_DIR) + "/" + GetParam());
  ladder::Listing listing = TakeListing(program);
  const std::vector<CanvasOp> ops = WholePicture(listing);
  const auto label = [&ops](const std::string& text) {
    const CanvasOp* op = TextOp(ops, text);
    EXPECT_NE(op, nullptr) << text;
    return op != nullptr ? *op : CanvasOp{};
  };
  using Lines = std::vector<std::string>;
  // The alias shows its target's member comment; a member its own.
  EXPECT_EQ(NoteAbove(ops, label("Start_PB")),
            (Lines{"Start", "push", "button\xE2\x80\xA6"}));
  EXPECT_EQ(NoteAbove(ops, label("Fill_Timer.DN")), Lines{"Fill done"});
  EXPECT_EQ(NoteAbove(ops, label("Undescribed_Alarm")), Lines{});
  // The coil's tag above its contacts and coil: the same words over each;
  // as a block's operand, over its row (the label's x).
  int noted = 0;
  for (const CanvasOp& op : ops) {
    if (op.kind != CanvasOp::Kind::kText || op.text != "Motor_Run") continue;
    const Lines note = NoteAbove(ops, op);
    if (note.empty()) continue;
    ++noted;
    EXPECT_EQ(note.front(), "Conveyor") << op.ToString();
  }
  EXPECT_EQ(noted, 3);
  // Operands by name, the timer's values from its tag, descriptions of
  // the program's tag and of the instance.
  for (const char* text :
       {"Timer=", "Preset=", "Accum=", "5000", "120", "Source=", "Dest=",
        "Source A=", "Source B=", "Valve=", "Cmd=", "Open="}) {
    EXPECT_NE(TextOp(ops, text), nullptr) << text;
  }
  EXPECT_EQ(TextOp(ops, "?"), nullptr);
  EXPECT_EQ(NoteAbove(ops, label("Source=")),
            (Lines{"Speed setpoint", "from HMI"}));
  EXPECT_EQ(NoteAbove(ops, label("Valve=")), Lines{"Inlet valve"});
  // Inside the add-on instruction, its parameters' own descriptions.
  EXPECT_EQ(NoteAbove(ops, label("Cmd")),
            (Lines{"Open", "command", "from t\xE2\x80\xA6"}));
  const Overlaps overlaps = FindOverlaps(ops);
  EXPECT_EQ(overlaps.covered, 0) << Describe(overlaps);
  EXPECT_TRUE(overlaps.problems.empty()) << Describe(overlaps);
  EXPECT_EQ(CrossedNotes(ops), std::vector<std::string>{});

  listing.set_descriptions_shown(false);
  const std::vector<CanvasOp> plain = WholePicture(listing);
  EXPECT_TRUE(TextsIn(plain, ladder::kDescriptionColor).empty());
  EXPECT_NE(TextOp(plain, "Preset="), nullptr);
  const Overlaps plain_overlaps = FindOverlaps(plain);
  EXPECT_EQ(plain_overlaps.covered, 0) << Describe(plain_overlaps);
  EXPECT_TRUE(plain_overlaps.problems.empty()) << Describe(plain_overlaps);
}

INSTANTIATE_TEST_SUITE_P(Exports, DescriptionsTest,
                         ::testing::Values("descriptions.L5X",
                                           "descriptions.L5K"));

// The listing an export is imported as is a plain listing: drawn by the
// rules of listings, operands S1=, S2=, ... as ever.
TEST(ExportDrawingTest, TheImportedListingKeepsTheListingsRules) {
  const Program program =
      LoadProgram(std::string(EXPORTS_DATA_DIR) + "/descriptions.L5X");
  const ladder::Listing listing = ladder::Listing::FromBytes(program.bytes);
  const std::vector<CanvasOp> ops = WholePicture(listing);
  EXPECT_NE(TextOp(ops, "S1="), nullptr);
  EXPECT_EQ(TextOp(ops, "Timer="), nullptr);
  EXPECT_NE(TextOp(ops, "?"), nullptr);
  EXPECT_TRUE(TextsIn(ops, ladder::kDescriptionColor).empty());
}

// A rung too long for the wrap width, every tag described: each band of
// it starts below the last with room for its descriptions.
TEST(ExportDrawingTest, AWrappedRungMakesRoomForItsDescriptions) {
  std::string tags;
  std::string rung = "[XIC(Sensor_0),XIC(Sensor_1)]";
  for (int k = 0; k < 30; ++k) {
    const std::string n = std::to_string(k);
    tags += "<Tag Name=\"Sensor_" + n +
            "\" TagType=\"Base\" DataType=\"BOOL\"><Description>Photo eye " +
            n + " at transfer " + n + ", blocked</Description></Tag>\n";
    if (k >= 2 && k < 22) rung += "XIC(Sensor_" + n + ")";
  }
  rung += "[OTE(Sensor_25),OTE(Sensor_26)];";
  const std::string bytes =
      "<?xml version=\"1.0\"?>\n<RSLogix5000Content><Controller Name=\"C\">"
      "<Tags>\n" +
      tags +
      "</Tags><Programs><Program Name=\"P\"><Routines><Routine Name=\"R\" "
      "Type=\"RLL\"><RLLContent>\n<Rung Number=\"0\"><Text>" +
      rung +
      "</Text></Rung>\n<Rung Number=\"1\"><Text>XIC(Sensor_3)OTE(Sensor_4);"
      "</Text></Rung>\n</RLLContent></Routine></Routines></Program>"
      "</Programs></Controller></RSLogix5000Content>\n";
  Program program = ReadProgram(bytes, "long.L5X");
  const ladder::Listing listing = TakeListing(program);
  const std::vector<CanvasOp> ops = WholePicture(listing);
  const CanvasOp* first = TextOp(ops, "Sensor_2");
  const CanvasOp* wrapped = TextOp(ops, "Sensor_21");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_GT(wrapped->y1, first->y1);  // on a band below
  EXPECT_EQ(NoteAbove(ops, *wrapped).size(), 3u);
  const Overlaps overlaps = FindOverlaps(ops);
  EXPECT_EQ(overlaps.covered, 0) << Describe(overlaps);
  EXPECT_TRUE(overlaps.problems.empty()) << Describe(overlaps);
  EXPECT_EQ(CrossedNotes(ops), std::vector<std::string>{});
}

// Laid out stretch by stretch and resumed inside rungs, the picture of an
// export with descriptions is the one the whole pass draws: the room made
// over each row is found again wherever a stretch starts.
TEST(ExportDrawingTest, TheCachedPictureIsTheWholePasssWithDescriptions) {
  std::string tags;
  std::string rungs;
  for (int k = 0; k < 400; ++k) {
    const std::string n = std::to_string(k);
    // None, or one, two or three lines of description.
    const char* const kTexts[] = {nullptr, "Pump", "Pump run", "Pump run cmd",
                                  "Pump run command of the line"};
    if (const char* text = kTexts[(k * 7) % 5]) {
      tags += "<Tag Name=\"T" + n +
              "\" TagType=\"Base\" DataType=\"BOOL\">"
              "<Description>" +
              std::string(text) + "</Description></Tag>\n";
    }
    rungs += "<Rung Number=\"" + n + "\"><Text>[XIC(T" + n + "),XIC(T" +
             std::to_string(k + 1) + ")[XIO(T" + std::to_string(k + 2) +
             "),XIC(T" + std::to_string(k + 4) + ")]]MOV(T" + n + ",T" +
             std::to_string(k + 5) + ")OTE(T" + std::to_string(k + 3) +
             ");</Text></Rung>\n";
  }
  const std::string bytes =
      "<?xml version=\"1.0\"?>\n<RSLogix5000Content><Controller Name=\"C\">"
      "<Tags>\n" +
      tags +
      "</Tags><Programs><Program Name=\"P\"><Routines><Routine Name=\"R\" "
      "Type=\"RLL\"><RLLContent>\n" +
      rungs +
      "</RLLContent></Routine></Routines></Program></Programs></Controller>"
      "</RSLogix5000Content>\n";
  Program program = ReadProgram(bytes, "many.L5X");
  const ladder::Listing listing = TakeListing(program);
  ASSERT_GT(listing.size(), 8 * ladder::Diagram::kStretchLines);
  ladder::LadderView cached;
  cached.set_layout_on_demand(true);
  cached.SetListing(&listing);
  ladder::LadderView whole;
  whole.set_cached(false);
  whole.SetListing(&listing);
  for (const int scroll : {0, 150, 400, 777}) {
    SCOPED_TRACE(scroll);
    ladder::RecordingCanvas a(900, 600);
    ladder::RecordingCanvas b(900, 600);
    cached.DrawListing(a, scroll);
    whole.DrawListing(b, scroll);
    // The texts in the picture, where and in what colour (the whole pass
    // draws the rest too, outside it).
    const auto shown = [](const ladder::RecordingCanvas& canvas) {
      std::vector<std::string> texts;
      for (const CanvasOp& op : canvas.ops()) {
        if (op.kind == CanvasOp::Kind::kText && op.y1 >= 0 && op.y1 < 600 &&
            op.x1 < 900) {
          texts.push_back(op.ToString() + " " +
                          std::to_string(op.font.color.b));
        }
      }
      std::sort(texts.begin(), texts.end());
      return texts;
    };
    const std::vector<std::string> texts = shown(a);
    EXPECT_GT(texts.size(), 20u);
    EXPECT_EQ(texts, shown(b));
  }
  EXPECT_EQ(cached.table(), whole.table());
}

}  // namespace
}  // namespace exports
