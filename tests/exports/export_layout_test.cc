// Exports laid out as their engineers read them, checked on the recorded
// picture: each routine within its own rail, comments wrapped at it, and
// nothing covered, crossed or past a rail.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "exports/program.h"
#include "ladder/glyphs.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"
#include "tests/exports/export_files.h"
#include "tests/support/overlap_check.h"

namespace exports {
namespace {

using exports_test::Data;
using ladder::CanvasOp;
using rungwise::testing::Describe;
using rungwise::testing::FindOverlaps;
using rungwise::testing::Overlaps;
using rungwise::testing::WholePicture;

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

// The wires of a picture as a circuit: black lines joined where one's end
// lies on another, and the two ends of a wrapped rung's cut joined through
// their markers (circles 10 pixels wide, numbered below, paired in the
// order drawn). Contacts and coils break a wire, as their bars and circles
// are no wires between their two sides.
class Circuit {
 public:
  explicit Circuit(const std::vector<CanvasOp>& ops) {
    struct MarkerAt {
      int x, y;
    };
    std::map<std::string, std::vector<MarkerAt>> markers;
    for (size_t k = 0; k < ops.size(); ++k) {
      const CanvasOp& op = ops[k];
      if (op.kind == CanvasOp::Kind::kLine && op.pen.color == ladder::kBlack &&
          (op.x1 != op.x2 || op.y1 != op.y2)) {
        lines_.push_back(op);
      }
      if (op.kind == CanvasOp::Kind::kEllipse && op.x2 - op.x1 == 10 &&
          k + 1 < ops.size() && ops[k + 1].kind == CanvasOp::Kind::kText) {
        markers[ops[k + 1].text].push_back({op.x1, (op.y1 + op.y2) / 2});
      }
    }
    parent_.resize(lines_.size());
    std::iota(parent_.begin(), parent_.end(), 0);
    for (size_t a = 0; a < lines_.size(); ++a) {
      for (size_t b = 0; b < lines_.size(); ++b) {
        if (Touches(lines_[a], lines_[b])) Join(a, b);
      }
    }
    for (const auto& [number, at] : markers) {
      for (size_t k = 0; k + 1 < at.size(); k += 2) {
        // The wire into the first circle and the one out of the second.
        const int in = WireAt(at[k].x, at[k].y);
        const int out = WireAt(at[k + 1].x + 10, at[k + 1].y);
        EXPECT_GE(in, 0) << "marker " << number;
        EXPECT_GE(out, 0) << "marker " << number;
        if (in >= 0 && out >= 0) Join(in, out);
      }
      EXPECT_EQ(at.size() % 2, 0u) << "marker " << number << " unpaired";
    }
  }
  // The wire that ends at (x, y), or -1.
  int WireAt(int x, int y) {
    for (size_t k = 0; k < lines_.size(); ++k) {
      const CanvasOp& l = lines_[k];
      if (l.y1 == y && l.y2 == y && (l.x1 == x || l.x2 == x)) {
        return Find(static_cast<int>(k));
      }
    }
    return -1;
  }
  // The node left or right of the contact whose tag is `tag`.
  int LeftOf(const std::vector<CanvasOp>& ops, const std::string& tag) {
    const CanvasOp* text = Tag(ops, tag);
    return text ? WireAt(text->x1 + 5, text->y1 + 25) : -2;
  }
  int RightOf(const std::vector<CanvasOp>& ops, const std::string& tag) {
    const CanvasOp* text = Tag(ops, tag);
    return text ? WireAt(text->x1 + 20, text->y1 + 25) : -3;
  }

 private:
  static const CanvasOp* Tag(const std::vector<CanvasOp>& ops,
                             const std::string& tag) {
    for (const CanvasOp& op : ops) {
      if (op.kind == CanvasOp::Kind::kText && op.text == tag) return &op;
    }
    ADD_FAILURE() << "no tag " << tag;
    return nullptr;
  }
  static bool On(int x, int y, const CanvasOp& l) {
    return x >= std::min(l.x1, l.x2) && x <= std::max(l.x1, l.x2) &&
           y >= std::min(l.y1, l.y2) && y <= std::max(l.y1, l.y2) &&
           (l.x1 == l.x2 || l.y1 == l.y2);
  }
  static bool Touches(const CanvasOp& a, const CanvasOp& b) {
    return On(a.x1, a.y1, b) || On(a.x2, a.y2, b);
  }
  int Find(int k) {
    while (parent_[k] != k) k = parent_[k] = parent_[parent_[k]];
    return k;
  }
  void Join(size_t a, size_t b) {
    parent_[Find(static_cast<int>(a))] = Find(static_cast<int>(b));
  }
  std::vector<CanvasOp> lines_;
  std::vector<int> parent_;
};

std::string Series(const std::string& prefix, int from, int to,
                   const std::string& suffix = "_Long_Tag_Name") {
  std::string text;
  for (int k = from; k <= to; ++k) {
    text += "XIC(" + prefix + std::to_string(k) + suffix + ")";
  }
  return text;
}

// Every line and text of the picture stays inside `width`.
void ExpectInside(const std::vector<CanvasOp>& ops, int width) {
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kText) {
      EXPECT_LE(op.x1 + ladder::MeasureText(op.text).width, width)
          << op.ToString();
    } else {
      EXPECT_LE(std::max(op.x1, op.x2), width) << op.ToString();
    }
  }
}

// A rung longer than the width goes on below, its cut marked at both ends
// by one numbered marker; a branch cut across stays one circuit: its rows
// still start where it opens and end where it closes.
TEST(ExportLayoutTest, LongRungsWrapAndBranchesStayOneCircuit) {
  const std::string text =
      "PROGRAM Line\n\tROUTINE Conveyor\n"
      // 16 contacts in series, then the coil.
      "\t\tN: " +
      Series("S", 1, 16) +
      "OTE(Run);\n"
      // A branch whose upper row is cut before its lower rows start.
      "\t\tN: XIC(A)[" +
      Series("B", 1, 12) +
      " ,XIC(C1)XIC(C2) ,XIC(D1)]"
      "OTE(Out2);\n"
      // One cut in a lower row, with a group nested after the cut.
      "\t\tN: XIC(E0)[XIC(E1) ," +
      Series("F", 1, 12) +
      "[XIC(G1),XIC(G2)]]OTE(Out3);\n"
      "\tEND_ROUTINE\nEND_PROGRAM\n";
  Program program = ReadProgram(text, "long.L5K");
  const ladder::Listing listing = TakeListing(program);
  const std::vector<CanvasOp> ops = WholePicture(listing);
  const Overlaps overlaps = FindOverlaps(ops);
  EXPECT_EQ(overlaps.covered, 0) << Describe(overlaps);
  EXPECT_TRUE(overlaps.problems.empty()) << Describe(overlaps);
  ExpectInside(ops, ladder::Listing::kDefaultWrap);

  Circuit circuit(ops);
  // The series rung: each contact's right joins the next one's left.
  for (int k = 1; k < 16; ++k) {
    EXPECT_EQ(
        circuit.RightOf(ops, "S" + std::to_string(k) + "_Long_Tag_Name"),
        circuit.LeftOf(ops, "S" + std::to_string(k + 1) + "_Long_Tag_Name"))
        << k;
  }
  // Every row of the branch starts right of A and ends at one join.
  const int split = circuit.RightOf(ops, "A");
  EXPECT_EQ(circuit.LeftOf(ops, "B1_Long_Tag_Name"), split);
  EXPECT_EQ(circuit.LeftOf(ops, "C1"), split);
  EXPECT_EQ(circuit.LeftOf(ops, "D1"), split);
  const int join = circuit.RightOf(ops, "B12_Long_Tag_Name");
  EXPECT_EQ(circuit.RightOf(ops, "C2"), join);
  EXPECT_EQ(circuit.RightOf(ops, "D1"), join);
  EXPECT_NE(split, join);
  EXPECT_NE(circuit.RightOf(ops, "C1"), split);
  // The third rung: E1 parallel to the F row, G1 and G2 parallel at its end.
  const int split3 = circuit.RightOf(ops, "E0");
  EXPECT_EQ(circuit.LeftOf(ops, "E1"), split3);
  EXPECT_EQ(circuit.LeftOf(ops, "F1_Long_Tag_Name"), split3);
  const int nested = circuit.RightOf(ops, "F12_Long_Tag_Name");
  EXPECT_EQ(circuit.LeftOf(ops, "G1"), nested);
  EXPECT_EQ(circuit.LeftOf(ops, "G2"), nested);
  EXPECT_EQ(circuit.RightOf(ops, "G1"), circuit.RightOf(ops, "E1"));
  EXPECT_EQ(circuit.RightOf(ops, "G2"), circuit.RightOf(ops, "E1"));
  // The rung's number beside its first band only.
  int numbers = 0;
  for (const CanvasOp& op : ops) {
    numbers += op.kind == CanvasOp::Kind::kText && op.text.size() == 5 &&
               op.text.find_first_not_of("0123456789") == std::string::npos;
  }
  EXPECT_EQ(numbers, 3);
}

// Every hand-written export of the tests reads: no text covered or crossed,
// nothing past the rail of its routine.
TEST(ExportLayoutTest, EveryExportReads) {
  for (const char* name :
       {"aoi.L5X", "bare_routines.L5K", "descriptions.L5K", "descriptions.L5X",
        "motor.L5K", "motor.L5X", "one_program.L5X", "one_rung.L5X",
        "scopes.L5K", "scopes.L5X"}) {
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
