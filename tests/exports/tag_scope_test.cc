// Tags of a program and of an add-on instruction are their own: the readers
// keep what each scope declares, and the names in its logic are told apart
// from the controller's. The same hand-written project in both formats.
#include "exports/tag_scope.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "exports/program.h"
#include "tests/exports/export_files.h"

namespace exports {
namespace {

using exports_test::Data;

class TagScopeTest : public ::testing::TestWithParam<const char*> {
 protected:
  TagScopeTest() : program_(LoadProgram(Data(GetParam()))) {}

  // The first line of the routine named `name` after its remark.
  int LineIn(const std::string& name) const {
    for (const RoutineOrigin& routine : program_.routines) {
      if (routine.Name() == name) return routine.remark_line + 1;
    }
    ADD_FAILURE() << "no routine " << name;
    return -1;
  }

  const Program program_;
};

TEST_P(TagScopeTest, ReadersKeepWhatEachScopeDeclares) {
  // The controller's tag Alarm belongs to no scope; the alias is a tag too.
  const std::map<std::string, std::set<std::string>, std::less<>> own = {
      {"AddOnInstruction:Pump", {"MEM", "OUT", "RUN"}},
      {"AddOnInstruction:Valve", {"ENABLEIN", "MEM", "OPEN", "OUT"}},
      {"Program:Line1", {"RUN", "T1"}},
      {"Program:Line2", {"ALIAS1", "RUN"}},
  };
  EXPECT_EQ(program_.own_tags, own);
  const std::set<std::string, std::less<>> parameters = {
      "AddOnInstruction:Pump.OUT", "AddOnInstruction:Pump.RUN",
      "AddOnInstruction:Valve.ENABLEIN", "AddOnInstruction:Valve.OPEN",
      "AddOnInstruction:Valve.OUT"};
  EXPECT_EQ(program_.parameters, parameters);
  EXPECT_EQ(program_.aliases,
            (std::map<std::string, std::string, std::less<>>{
                {"HORN", "Local:2:O.Data.1"},
                {"PROGRAM:LINE2.ALIAS1", "Local:1:I.Data.0"}}));
  // A call's operands: the instance, then the required parameters in order
  // (EnableIn is not; a description that names Usage is no attribute).
  using enum ladder::Access;
  EXPECT_EQ(program_.instruction_operands,
            (std::map<std::string, std::vector<ladder::Access>, std::less<>>{
                {"PUMP", {kReadWrite, kRead, kWrite}},
                {"VALVE", {kReadWrite, kRead, kWrite}}}));
  std::map<std::string, std::string> scopes;
  for (const RoutineOrigin& routine : program_.routines) {
    scopes[routine.Name()] = routine.scope;
  }
  EXPECT_EQ(scopes, (std::map<std::string, std::string>{
                        {"Line1/Main", "Program:Line1"},
                        {"Line2/Main", "Program:Line2"},
                        {"Pump/Logic", "AddOnInstruction:Pump"},
                        {"Valve/Logic", "AddOnInstruction:Valve"}}));
}

TEST_P(TagScopeTest, NamesTagsAsTheControllerDoesFromOutside) {
  const struct {
    const char* routine;
    const char* tag;
    const char* scoped;
  } kCases[] = {
      {"Line1/Main", "Run", "Program:Line1.Run"},
      {"Line1/Main", "run", "Program:Line1.run"},  // any ASCII case
      {"Line1/Main", "T1.DN", "Program:Line1.T1.DN"},
      {"Line1/Main", "Run[2]", "Program:Line1.Run[2]"},
      {"Line1/Main", "Start", "Start"},  // declared nowhere: the controller's
      {"Line1/Main", "Alarm", "Alarm"},  // the controller's
      {"Line1/Main", "Program:Line2.Run", "Program:Line2.Run"},
      {"Line1/Main", "Local:1:I.Data", "Local:1:I.Data"},
      {"Line1/Main", "Runner", "Runner"},
      {"Line2/Main", "Run", "Program:Line2.Run"},
      {"Line2/Main", "T1.DN", "T1.DN"},  // Line1's own, not Line2's
      {"Valve/Logic", "Out", "AddOnInstruction:Valve.Out"},
      {"Pump/Logic", "Mem", "AddOnInstruction:Pump.Mem"},
      {"Pump/Logic", "Open", "Open"},
  };
  for (const auto& c : kCases) {
    const int line = LineIn(c.routine);
    EXPECT_EQ(ScopedTag(program_, line, c.tag), c.scoped)
        << c.routine << " " << c.tag;
    // Asked first, a scope names the tag so too.
    const ladder::TagScope scope = TagScopeOf(program_);
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope(line, c.tag), c.scoped) << c.routine << " " << c.tag;
  }
}

// The controller reads tag names regardless of ASCII case: a scope names a
// tag as it was first written, however it is written after.
TEST_P(TagScopeTest, NamesATagAsItWasFirstWrittenInAnyCase) {
  const ladder::TagScope scope = TagScopeOf(program_);
  const int line1 = LineIn("Line1/Main");
  const int line2 = LineIn("Line2/Main");
  EXPECT_EQ(scope(line1, "Pump_Run"), "Pump_Run");
  EXPECT_EQ(scope(line2, "PUMP_RUN"), "Pump_Run");
  EXPECT_EQ(scope(line1, "pump_run.dn"), "pump_run.dn");  // another tag
  EXPECT_EQ(scope(line1, "PUMP_RUN.DN"), "pump_run.dn");
  EXPECT_EQ(scope(line2, "RUN"), "Program:Line2.RUN");
  EXPECT_EQ(scope(line2, "run"), "Program:Line2.RUN");
  EXPECT_EQ(scope(line1, "run"), "Program:Line1.run");  // Line1's own
}

TEST_P(TagScopeTest, AnAliasStandsForItsTarget) {
  const ladder::TagAlias target = AliasTargetOf(program_);
  ASSERT_TRUE(target);
  EXPECT_EQ(target("Horn"), "Local:2:O.Data.1");
  EXPECT_EQ(target("HORN"), "Local:2:O.Data.1");
  EXPECT_EQ(target("Program:Line2.Alias1"), "Local:1:I.Data.0");
  EXPECT_EQ(target("Horn.x[2]"), "Local:2:O.Data.1.x[2]");
  EXPECT_EQ(target("Alias1"), "");  // Line2's own, named from outside
  EXPECT_EQ(target("Alarm"), "");
  EXPECT_EQ(target("Hornet"), "");
}

TEST_P(TagScopeTest, OnlyAnInstructionsParametersArePassed) {
  const ladder::TagTest passed = ParameterTestOf(program_);
  ASSERT_TRUE(passed);
  EXPECT_TRUE(passed("AddOnInstruction:Valve.Open"));
  EXPECT_TRUE(passed("AddOnInstruction:Valve.out"));
  EXPECT_TRUE(passed("AddOnInstruction:Pump.Out.1"));
  EXPECT_FALSE(passed("AddOnInstruction:Valve.Mem"));  // a local tag
  EXPECT_FALSE(passed("AddOnInstruction:Pump.Open"));
  EXPECT_FALSE(passed("Program:Line1.Run"));
  EXPECT_FALSE(passed("Open"));
}

INSTANTIATE_TEST_SUITE_P(Formats, TagScopeTest,
                         ::testing::Values("scopes.L5X", "scopes.L5K"));

// A plain listing has no scope: its names are compared byte for byte. An
// export that declares nothing of its own leaves every name as written but
// for its case.
TEST(TagScopeOfTest, AListingHasNoScopeAndAnExportOfNoneKeepsItsNames) {
  const Program listing = ReadProgram("SOR\nOTE Run\nEOR\nEND\n", "p.txt");
  EXPECT_FALSE(TagScopeOf(listing));
  EXPECT_FALSE(ParameterTestOf(listing));
  const Program bare = LoadProgram(Data("bare_routines.L5K"));
  const ladder::TagScope scope = TagScopeOf(bare);
  ASSERT_TRUE(scope);
  EXPECT_EQ(scope(3, "Valve_1"), "Valve_1");
  EXPECT_EQ(scope(8, "VALVE_1"), "Valve_1");
  EXPECT_FALSE(ParameterTestOf(bare));
}

}  // namespace
}  // namespace exports
