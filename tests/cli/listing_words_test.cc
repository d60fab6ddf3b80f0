// A listing in GB18030 is cut into words by its own character set wherever
// it is read: a lead byte takes the byte after it, even a space, so
// `XIC A<81> B` names the one tag the diagram draws, `A<81> B`, and the
// analyses must see that tag, not `A<81>` and a word `B`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

// A remark in Chinese (启动, "start") makes it a GB18030 listing as one
// finds them; line 2's tag ends in a lead byte followed by a space.
std::string GbListing(const std::string& tag_line) {
  return "//COMM \xC6\xF4\xB6\xAF\r\nSOR\r\n" + tag_line +
         "\r\nOTE A\x81\r\nEOR\r\nEND\r\n";
}

// The contact reads `A� B`, the coil writes `A�`: two tags, each warned,
// not one tag read and written.
TEST(ListingWordsTest, XrefNamesTheTagsTheDiagramDraws) {
  const Scratch scratch;
  const QString file = scratch.Write("gb.txt", GbListing("XIC A\x81 B"));
  const Outcome outcome = RunRungwise({"xref", file});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  const std::string name = file.toStdString();
  EXPECT_EQ(outcome.lines(),
            (std::vector<std::string>{
                "A\xEF\xBF\xBD",
                "  rung 0, line 4: write (OTE)",
                "A\xEF\xBF\xBD B",
                "  rung 0, line 3: read (XIC)",
                name + ":3: warning: tag A\xEF\xBF\xBD B is read but never "
                       "written",
                name + ":4: warning: tag A\xEF\xBF\xBD is written but never "
                       "read",
            }));
}

// With two spaces the lead byte takes the first: the contact's tag is
// `A� ` and `B` is a word it does not show. The drawings differ, so the
// rung has changed.
TEST(ListingWordsTest, DiffSeesTheWordsTheDiagramDraws) {
  const Scratch scratch;
  const QString old_file = scratch.Write("old.txt", GbListing("XIC A\x81 B"));
  const QString new_file = scratch.Write("new.txt", GbListing("XIC A\x81  B"));
  const Outcome outcome = RunRungwise({"diff", old_file, new_file});
  EXPECT_EQ(outcome.exit_code, 1) << outcome.out << outcome.err;
  EXPECT_NE(outcome.out.find("1 changed, 0 added, 0 removed rungs"),
            std::string::npos)
      << outcome.out;
}

}  // namespace
}  // namespace cli_test
