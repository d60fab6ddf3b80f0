// How a version is cut into rungs: the text each rung is matched by, its
// instruction lines and its end, for rungs written plainly (taken whole from
// the listing's bytes) and for those whose spacing, quoting or line ends
// need their tokens read; and a version moved keeps what its rungs show.
#include "compare/version.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exports/program.h"

namespace compare {
namespace {

Version FromText(const std::string& bytes) {
  return Version(exports::ReadProgram(bytes, "version.txt"));
}

struct ExpectedRung {
  std::string text;
  std::vector<int> instruction_lines;
  int last_line;
};

std::vector<ExpectedRung> Rungs(const Version& version) {
  std::vector<ExpectedRung> rungs;
  for (const Routine& routine : version.routines()) {
    for (const Rung& rung : routine.rungs) {
      rungs.push_back({std::string(rung.text),
                       std::vector<int>(rung.instruction_lines.begin(),
                                        rung.instruction_lines.end()),
                       rung.last_line});
    }
  }
  return rungs;
}

void ExpectRungs(const Version& version,
                 const std::vector<ExpectedRung>& expected) {
  const std::vector<ExpectedRung> rungs = Rungs(version);
  ASSERT_EQ(rungs.size(), expected.size());
  for (size_t r = 0; r < rungs.size(); ++r) {
    SCOPED_TRACE("rung " + std::to_string(r));
    EXPECT_EQ(rungs[r].text, expected[r].text);
    EXPECT_EQ(rungs[r].instruction_lines, expected[r].instruction_lines);
    EXPECT_EQ(rungs[r].last_line, expected[r].last_line);
  }
}

TEST(VersionTest, RungTextsWhateverTheSpacing) {
  struct Case {
    const char* name;
    std::string listing;
    std::vector<ExpectedRung> rungs;
  };
  const std::vector<Case> cases = {
      {"plain", "SOR\nXIC A\nOTE B\nEOR\n", {{"XIC A\nOTE B", {1, 2}, 3}}},
      {"empty rung", "SOR\nEOR\n", {{"", {}, 1}}},
      {"two spaces", "SOR\nXIC  A\nEOR\n", {{"XIC A", {1}, 2}}},
      {"leading space", "SOR\n XIC A\nEOR\n", {{"XIC A", {1}, 2}}},
      {"trailing space", "SOR\nXIC A \nEOR\n", {{"XIC A", {1}, 2}}},
      {"tab", "SOR\nXIC\tA\nEOR\n", {{"XIC A", {1}, 2}}},
      // A CR alone ends the SOR line: the space after it starts the next.
      {"space after a CR", "SOR\r XIC A\nEOR\n", {{"XIC A", {1}, 2}}},
      {"CR LF",
       "SOR\r\nXIC A\r\nOTE B\r\nEOR\r\n",
       {{"XIC A\nOTE B", {1, 2}, 3}}},
      {"empty line",
       "SOR\nXIC A\n\nOTE B\nEOR\n",
       {{"XIC A\nOTE B", {1, 3}, 4}}},
      {"quoted operand", "SOR\nOTE \"Q 1\"\nEOR\n", {{"OTE \"Q 1\"", {1}, 2}}},
      {"operand after EOR", "SOR\nXIC A\nEOR 7\n", {{"XIC A", {1}, 2}}},
      {"a mnemonic starting EOR", "SOR\nEORX A\nEOR\n", {{"EORX A", {1}, 2}}},
      {"no EOR before the next SOR",
       "SOR\nXIC A\nSOR\nXIC B\nEOR\n",
       {{"XIC A", {1}, 1}, {"XIC B", {3}, 4}}},
      {"no EOR before END",
       "SOR\nXIC A\nOTE B\nEND\n",
       {{"XIC A\nOTE B", {1, 2}, 2}}},
      {"no line end after EOR", "SOR\nXIC A\nEOR", {{"XIC A", {1}, 2}}},
      {"plain after one that is not",
       "SOR\nXIC  A\nEOR\nSOR\nXIC B\nEOR\nSOR\nXIC\tC\nEOR\n",
       {{"XIC A", {1}, 2}, {"XIC B", {4}, 5}, {"XIC C", {7}, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRungs(FromText(c.listing), c.rungs);
  }
}

// The lines outside rungs that the diagram draws belong to the routine
// they stand in; END and blank lines to none, a rung's comment to its rung.
TEST(VersionTest, LinesOutsideRungsAreTheRoutinesLooseLines) {
  const Version version = FromText(
      "OTE Before\n"              // 0: before the first remark
      "//COMM Pumps\n"            // 1
      "//LINE Pump rung\n"        // 2: the rung's comment
      "SOR\nXIC A\nEOR\n"         // 3-5
      "EOR\n"                     // 6: an EOR without a SOR
      "  XIC   \"Stray\"\n"       // 7: spacing and quotes as a rung's text
      "//LINE Left over\n"        // 8: no SOR follows, the remark does
      "//COMM Fans\n"             // 9
      "SOR\nXIC B\nEOR\n"         // 10-12
      "\n"                        // 13
      "END\n"                     // 14
      "//LINE After the end\n");  // 15
  ASSERT_EQ(version.routines().size(), 3u);
  const Routine& before = version.routines()[0];
  const Routine& pumps = version.routines()[1];
  const Routine& fans = version.routines()[2];
  EXPECT_EQ(before.loose_lines, (std::vector<int>{0}));
  EXPECT_EQ(before.loose_text, "OTE Before");
  EXPECT_TRUE(before.rungs.empty());
  EXPECT_EQ(pumps.loose_lines, (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(pumps.loose_text, "EOR\nXIC Stray\n//LINE Left over");
  ASSERT_EQ(pumps.rungs.size(), 1u);
  EXPECT_EQ(pumps.rungs[0].first_line, 2);
  EXPECT_EQ(fans.loose_lines, (std::vector<int>{15}));
  EXPECT_EQ(fans.loose_text, "//LINE After the end");
}

TEST(VersionTest, AMovedVersionKeepsItsRungs) {
  std::vector<Version> versions;
  versions.push_back(FromText("SOR\nXIC A\nEOR\n"));
  versions.push_back(FromText("//LINE Fill\nSOR\nXIC  B\nOTE C\nEOR\n"));
  // Growing moves both.
  for (int k = 0; k < 20; ++k) versions.push_back(FromText(""));
  ExpectRungs(versions[0], {{"XIC A", {1}, 2}});
  ExpectRungs(versions[1], {{"XIC B\nOTE C", {2, 3}, 4}});
  EXPECT_EQ(versions[1].routines()[0].rungs[0].comment, "Fill");
}

}  // namespace
}  // namespace compare
