// What the old version had at a line of the new one, on the two versions
// of the example project (lines of the new version's listing, from 0).
#include "compare/old_of_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compare/change_marks.h"

namespace compare {
namespace {

TEST(OldOfLineTest, AChangedLineNamesTheOldOneAndANewRungHasNone) {
  const std::string examples =
      std::string(EXPORTS_DATA_DIR) + "/../../../examples/";
  const std::unique_ptr<Comparison> comparison =
      Comparison::Load(examples + "motor-v1.L5K", examples + "motor-v2.L5K");
  struct Case {
    int line;
    bool changed;
    bool added;
    const char* old_text;
  } cases[] = {
      {5, true, false, "XIO Stop"},   // XIO Halt
      {38, true, false, "OTL Done"},  // OTE Done
      {12, true, true, ""},           // XIC Reset, of a rung added
      {3, false, false, ""},          // XIC Start, as it was
      {17, false, false, ""},         // a rung that did not change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const OldOfLine old =
        OldOfNewLine(comparison->diff, comparison->old_version, c.line);
    EXPECT_EQ(old.changed, c.changed);
    EXPECT_EQ(old.added, c.added);
    EXPECT_EQ(old.old_text, c.old_text);
  }
}

}  // namespace
}  // namespace compare
