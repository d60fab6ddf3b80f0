// The rung-text converter: every rule of the neutral text, and the texts it
// must refuse, with where the fault lies.
#include "exports/rung_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/listing_writer.h"
#include "exports/program.h"
#include "ladder/tokenizer.h"

namespace exports {
namespace {

// The listing lines the rung's instructions become.
std::vector<std::string> Lines(std::string_view text, size_t* end = nullptr) {
  ListingWriter writer;
  std::vector<RungTextNote> notes;
  const size_t past = WriteRungText(text, &writer, &notes);
  if (end != nullptr) *end = past;
  Program program;
  writer.MoveInto(&program);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < program.bytes.size(); ++i) {
    if (program.bytes[i] != '\n') continue;
    lines.push_back(program.bytes.substr(start, i - start));
    start = i + 1;
  }
  return lines;
}

struct Case {
  const char* rule;
  const char* text;
  std::vector<std::string> lines;
};

class RungTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(RungTextTest, GivesTheListingLines) {
  EXPECT_EQ(Lines(GetParam().text), GetParam().lines) << GetParam().rule;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RungTextTest,
    ::testing::Values(
        Case{"contacts and coils keep their mnemonics",
             "XIC(a)XIO(b)OTE(c)OTL(d)OTU(e);",
             {"XIC a", "XIO b", "OTE c", "OTL d", "OTU e"}},
        Case{"the symbols' mnemonics in any case",
             "xic(a)Xio(b)ote(c);",
             {"XIC a", "XIO b", "OTE c"}},
        Case{"a branch of two rows",
             "XIC(Start)[XIO(Stop),XIC(Seal)]OTE(Motor);",
             {"XIC Start", "BST", "XIO Stop", "NXB", "XIC Seal", "BND",
              "OTE Motor"}},
        Case{"a branch of three rows has an NXB a row",
             "[XIC(a),XIC(b),XIC(c)]OTE(d);",
             {"BST", "XIC a", "NXB", "XIC b", "NXB", "XIC c", "BND", "OTE d"}},
        Case{"nested branches, in an upper and a lower row",
             "[[XIC(a),XIC(b)]XIO(c),XIC(d)[XIC(e),XIC(f)]]OTE(g);",
             {"BST", "BST", "XIC a", "NXB", "XIC b", "BND", "XIO c", "NXB",
              "XIC d", "BST", "XIC e", "NXB", "XIC f", "BND", "BND", "OTE g"}},
        Case{"spaces between instructions and before commas",
             "  XIO(Sim) [XIO(NC) XIC(DI) ,XIC(NC) XIO(DI) ] OTL(Sts) ;",
             {"XIO Sim", "BST", "XIO NC", "XIC DI", "NXB", "XIC NC", "XIO DI",
              "BND", "OTL Sts"}},
        Case{"a rung over several lines",
             "XIC(a)\n   XIO(b)\r\n OTE(c);",
             {"XIC a", "XIO b", "OTE c"}},
        Case{"a block with many operands and ? placeholders",
             "PID(PID_1,PV,?,CV,0,0,0);",
             {"PID PID_1 PV ? CV 0 0 0"}},
        Case{"array indices keep their commas and brackets",
             "XIC(Matrix[1,2])MOV(Tbl[Idx[3]],Out[0].Member);",
             {"XIC Matrix[1,2]", "MOV Tbl[Idx[3]] Out[0].Member"}},
        Case{"nested parentheses of an expression",
             "CPT(x, (a+b)*(c-(d/2)));",
             {"CPT x (a+b)*(c-(d/2))"}},
        Case{"an operand's spaces stand, quoted",
             "CMP(ATAN(_Test) > 1.0)OTE(o);",
             {"CMP \"ATAN(_Test) > 1.0\"", "OTE o"}},
        Case{"string literals keep commas, brackets and their quotes",
             "MOV('a,b[c)d',Label)EQU(Name,'it$'s');",
             {"MOV 'a,b[c)d' Label", "EQU Name 'it$'s'"}},
        Case{"a double quote is doubled inside the listing's quotes",
             "MSG(\"Pump 1\",x);",
             {"MSG \"\"\"Pump 1\"\"\" x"}},
        Case{"an empty operand is two quotes; NAME() has none",
             "MSG(a,,b)NOP()AFI( )TON(t,?,);",
             {"MSG a \"\" b", "NOP", "AFI", "TON t ? \"\""}},
        Case{"other instructions become blocks under their own names",
             "JSR(Calc,0)Seal_In(Seal_In_1,Start,Stop,Out)ONS(os_1);",
             {"JSR Calc 0", "Seal_In Seal_In_1 Start Stop Out", "ONS os_1"}},
        Case{"an empty rung", ";", {}},
        Case{"an empty branch row",
             "[XIC(a),]OTE(b);",
             {"BST", "XIC a", "NXB", "BND", "OTE b"}}));

TEST(RungTextTest, EndsPastTheSemicolon) {
  size_t end = 0;
  const std::string text = "XIC(a)OTE(b);\nN: XIC(c);";
  Lines(text, &end);
  EXPECT_EQ(end, text.find(';') + 1);
  // A semicolon in a string literal ends nothing.
  const std::string literal = "MOV('x;y',z) ;\nN: XIC(c);";
  EXPECT_EQ(Lines(literal, &end), (std::vector<std::string>{"MOV 'x;y' z"}));
  EXPECT_EQ(end, literal.find(" ;") + 2);
}

// Every operand line reads back, through the listing's own tokeniser, as the
// export's operands.
TEST(RungTextTest, OperandsReadBackWhole) {
  const std::vector<std::string> lines =
      Lines("MOV(\"Pump \"\"A\"\"\",'x y',,ATAN(a) > b);");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(ladder::Tokenize(lines[0], ladder::Encoding::kUtf8),
            (std::vector<std::string>{"MOV", "\"Pump \"\"A\"\"\"", "'x y'", "",
                                      "ATAN(a) > b"}));
}

struct BadCase {
  const char* text;
  const char* message;
  size_t offset;  // where the fault lies
};

class BadRungTextTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRungTextTest, IsRefusedWhereTheFaultLies) {
  const BadCase& bad = GetParam();
  try {
    Lines(bad.text);
    FAIL() << bad.text << " was read";
  } catch (const RungTextError& error) {
    EXPECT_EQ(std::string(error.what()), bad.message) << bad.text;
    EXPECT_EQ(error.offset(), bad.offset) << bad.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadRungTextTest,
    ::testing::Values(
        BadCase{"XIC(a)[XIO(b),XIC(c)OTE(d);", "'[' is not closed", 6},
        BadCase{"XIC(a)XIO(b)]OTE(d);", "']' without '['", 12},
        BadCase{"XIC(a),OTE(d);", "',' outside a branch", 6},
        BadCase{"XIC(a)OTE(d", "'(' of OTE is not closed", 9},
        BadCase{"XIC(a)OTE(d;", "'(' of OTE is not closed", 9},
        BadCase{"CPT(x,(a+b)*c;", "'(' of CPT is not closed", 3},
        BadCase{"XIC(Tag[1)OTE(d);", "'[' is not closed", 7},
        BadCase{"XIC(Tag])OTE(d);", "']' without '['", 7},
        BadCase{"CPT(x,(a+b]);", "']' without '['", 10},
        BadCase{"MOV('abc,x);", "string literal is not closed", 4},
        BadCase{"XIC(a)OTE(b)", "the rung ends without ';'", 12},
        BadCase{"[XIC(a)", "'[' is not closed", 0},
        BadCase{"XIC a;", "'(' expected after XIC", 4},
        BadCase{"XIC(a)=OTE(b);", "unexpected '='", 6},
        BadCase{"XIC(a)\xC3\xA9;", "unexpected '\xC3\xA9'", 6},
        BadCase{"XIC(a)BND(b);",
                "BND is a mark of the listing; it cannot be drawn as an "
                "instruction",
                6},
        BadCase{"XIC(a)ote( );", "ote without a tag", 9},
        BadCase{"XIC(,)OTE(b);", "XIC without a tag", 3}));

}  // namespace
}  // namespace exports

namespace exports {
namespace {

// Every rung of a hand-written export, written back as rung text, reads back
// into the same listing lines; the first is the export's own text.
TEST(RungTextOfLinesTest, ReadsBackIntoTheSameLines) {
  const Program program =
      LoadProgram(std::string(EXPORTS_DATA_DIR) + "/motor.L5K");
  const ladder::Listing listing = ListingOf(program);
  EXPECT_EQ(RungTextOfLines(listing, program.routines[0].rungs[0].sor_line,
                            program.routines[0].rungs[0].eor_line),
            "N: XIC(Start)[XIO(Stop),XIC(Seal)]OTE(Motor);");
  int rungs = 0;
  for (const RoutineOrigin& routine : program.routines) {
    for (const RungOrigin& rung : routine.rungs) {
      const std::string text =
          RungTextOfLines(listing, rung.sor_line, rung.eor_line);
      SCOPED_TRACE(text);
      ASSERT_TRUE(text.starts_with("N: "));
      std::vector<std::string> expected;
      for (int line = rung.sor_line + 1; line < rung.eor_line; ++line) {
        expected.emplace_back(listing.line(static_cast<size_t>(line)));
      }
      EXPECT_EQ(Lines(text.substr(3)), expected);
      ++rungs;
    }
  }
  EXPECT_EQ(rungs, 6);
}

}  // namespace
}  // namespace exports
