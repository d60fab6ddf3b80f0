// The uses of one tag as the cross-reference panel lists them, against the
// hand-written export whose listing is motor.txt (lines from 0 there).
#include "exports/tag_uses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/tag_scope.h"
#include "tests/exports/export_files.h"

namespace exports {
namespace {

using exports_test::Data;

struct Row {
  int line;
  const char* routine;
  const char* rung;
  const char* instruction;
  const char* access;
};

void ExpectRows(const std::vector<UseRow>& rows,
                const std::vector<Row>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].line, expected[i].line);
    EXPECT_EQ(rows[i].routine, expected[i].routine);
    EXPECT_EQ(rows[i].rung, expected[i].rung);
    EXPECT_EQ(rows[i].instruction, expected[i].instruction);
    EXPECT_EQ(rows[i].access, expected[i].access);
  }
}

TEST(TagUsesTest, AnExportsUsesNameItsRoutinesAndRungsAsItDoes) {
  const Program program = LoadProgram(Data("motor.L5K"));
  const ladder::Listing listing = ListingOf(program);
  const ladder::CrossReference xref(listing, {}, TagRulesOf(program));
  const std::vector<OutlineRoutine> outline = OutlineOf(program, listing);
  // Line 13 is XIC Motor, of the program's own tag Motor.
  const std::vector<std::string> tags = TagsOfLine(xref, listing, 13);
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0], "Program:MainProgram.Motor");
  // Typed by its own name, in another case.
  const ladder::TagUses* motor = FindTypedTag(xref, "motor");
  ASSERT_NE(motor, nullptr);
  EXPECT_EQ(motor->tag, "Program:MainProgram.Motor");
  ExpectRows(UseRows(*motor, program, outline),
             {
                 {9, "MainProgram/MainRoutine", "0", "OTE", "write"},
                 {13, "MainProgram/MainRoutine", "1", "XIC", "read"},
             });
  EXPECT_EQ(FindTypedTag(xref, "NoSuchTag"), nullptr);
  EXPECT_EQ(FindTypedTag(xref, ""), nullptr);
}

TEST(TagUsesTest, AListingsUsesNameTheRemarksRoutineAndTheDiagramsRung) {
  const ladder::Listing listing = ladder::Listing::FromBytes(
      "//COMM Fill\nSOR\nXIC Level\nOTE Valve\nEOR\n"
      "//COMM Drain\nSOR\nMOV Level Out\nEOR\nEND\n");
  const Program program;
  const ladder::CrossReference xref(listing);
  const ladder::TagUses* level = FindTypedTag(xref, "Level");
  ASSERT_NE(level, nullptr);
  ExpectRows(UseRows(*level, program, OutlineOf(program, listing)),
             {
                 {2, "Fill", "0", "XIC", "read"},
                 {7, "Drain", "1", "MOV", "read"},
             });
  // A listing's tags are as written.
  EXPECT_EQ(FindTypedTag(xref, "LEVEL"), level);  // found in another case
  EXPECT_EQ(TagsOfLine(xref, listing, 7),
            (std::vector<std::string>{"Level", "Out"}));
}

}  // namespace
}  // namespace exports
