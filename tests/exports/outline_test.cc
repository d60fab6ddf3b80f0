// The routines a project tree lists and the routine a call goes to, against
// a hand-written export and listing whose lines are counted by hand.
#include "exports/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/exports/export_files.h"

namespace exports {
namespace {

using exports_test::Data;
using exports_test::Lines;

struct Expected {
  OwnerKind kind;
  const char* owner;
  const char* routine;
  const char* language;
  const char* size;
  int remark_line, first_line, last_line;
};

void ExpectOutline(const std::vector<OutlineRoutine>& outline,
                   const std::vector<Expected>& expected) {
  ASSERT_EQ(outline.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const OutlineRoutine& r = outline[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r.owner_kind, e.kind);
    EXPECT_EQ(r.owner, e.owner);
    EXPECT_EQ(r.routine, e.routine);
    EXPECT_EQ(r.language, e.language);
    EXPECT_EQ(r.size, e.size);
    EXPECT_EQ(r.remark_line, e.remark_line);
    EXPECT_EQ(r.first_line, e.first_line);
    EXPECT_EQ(r.last_line, e.last_line);
  }
}

constexpr OwnerKind kProgram = OwnerKind::kProgram;
constexpr OwnerKind kInstruction = OwnerKind::kInstruction;
constexpr OwnerKind kListing = OwnerKind::kListing;

// motor.L5K's listing is motor.txt: lines counted from 0 there.
TEST(OutlineTest, AnExportListsItsProgramsThenItsInstructions) {
  for (const char* file : {"motor.L5K", "motor.L5X"}) {
    SCOPED_TRACE(file);
    const Program program = LoadProgram(Data(file));
    const ladder::Listing listing = ListingOf(program);
    const std::vector<OutlineRoutine> outline = OutlineOf(program, listing);
    if (std::string(file) == "motor.L5X") {
      // The same project; only its routines are checked there.
      ASSERT_FALSE(outline.empty());
      EXPECT_EQ(outline[0].routine, "MainRoutine");
      continue;
    }
    ExpectOutline(
        outline,
        {
            {kProgram, "MainProgram", "MainRoutine", "ladder", "4 rungs", 0, 2,
             41},
            {kProgram, "MainProgram", "Calc", "structured text", "2 lines", 42,
             42, 42},
            {kProgram, "MainProgram", "Empty", "ladder", "0 rungs", 43, 43, 43},
            {kInstruction, "Seal_In", "Logic", "ladder", "1 rung", 44, 45, 53},
            {kInstruction, "Seal_In", "Prescan", "ladder", "1 rung", 54, 55,
             57},
            {kInstruction, "Seal_In", "EnableInFalse", "ladder", "0 rungs", 58,
             58, 58},
            {kInstruction, "Vendor_PID", "", "source-protected", "", 59, 59,
             60},
        });
    EXPECT_EQ(RoutineAtLine(outline, 0), 0);
    EXPECT_EQ(RoutineAtLine(outline, 41), 0);
    EXPECT_EQ(RoutineAtLine(outline, 42), 1);
    EXPECT_EQ(RoutineAtLine(outline, 50), 3);
    EXPECT_EQ(RoutineAtLine(outline, 60), 6);
  }
}

TEST(OutlineTest, ACallGoesToTheRoutineItNames) {
  const Program program = LoadProgram(Data("motor.L5K"));
  const ladder::Listing listing = ListingOf(program);
  const std::vector<OutlineRoutine> outline = OutlineOf(program, listing);
  struct Case {
    int line;
    int routine;
    const char* called;
  } cases[] = {
      {38, 1, "Calc"},     // JSR Calc 0: the structured text routine
      {39, 3, "Seal_In"},  // a call of the add-on instruction: its logic
      {37, -1, ""},        // MSG calls nothing
      {3, -1, ""},         // nor does a contact
      {2, -1, ""},         // nor a SOR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string called;
    EXPECT_EQ(CalledRoutine(outline, listing, c.line, &called), c.routine);
    EXPECT_EQ(called, c.called);
  }
}

TEST(OutlineTest, APlainListingIsCutAtItsRemarksOutsideRungs) {
  const ladder::Listing listing = ladder::Listing::FromBytes(Lines({
      "SOR",            // 0: before any remark, a routine without a name
      "XIC A",          // 1
      "EOR",            // 2
      "//COMM Pumps",   // 3
      "SOR",            // 4
      "//COMM inside",  // 5: in a rung, no routine
      "JSR fill 0",     // 6
      "JSR Drain 0",    // 7
      "EOR",            // 8
      "SOR",            // 9
      "EOR",            // 10
      "//COMM Fill",    // 11
      "//LINE Starts",  // 12
      "SOR",            // 13
      "OTE B",          // 14
      "EOR",            // 15
      "END",            // 16
  }));
  const Program program;  // a plain listing has no routines of its own
  const std::vector<OutlineRoutine> outline = OutlineOf(program, listing);
  ExpectOutline(outline,
                {
                    {kListing, "", "", "ladder", "1 rung", -1, 0, 2},
                    {kListing, "", "Pumps", "ladder", "2 rungs", 3, 4, 10},
                    {kListing, "", "Fill", "ladder", "1 rung", 11, 13, 16},
                });
  std::string called;
  EXPECT_EQ(CalledRoutine(outline, listing, 6, &called), 2);  // any case
  EXPECT_EQ(called, "fill");
  EXPECT_EQ(CalledRoutine(outline, listing, 7, &called), -1);
  EXPECT_EQ(called, "Drain");
}

}  // namespace
}  // namespace exports
