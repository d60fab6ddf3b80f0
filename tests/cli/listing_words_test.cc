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

// 區 is 85 5E in GB18030, and 億 83 7C: their second bytes are '^' and
// '|' in ASCII, but within a character they are no operators, so each
// operand names one tag, as the diagram shows it.
TEST(ListingWordsTest, XrefReadsNoOperatorInsideACharacter) {
  const Scratch scratch;
  const QString file =
      scratch.Write("gb.txt",
                    "//COMM \xC6\xF4\xB6\xAF\r\nSOR\r\nADD \x85\x5E"
                    "A \x83\x7C "
                    "Sum\r\nOTE Sum.0\r\nEOR\r\nEND\r\n");
  const Outcome outcome = RunRungwise({"xref", file});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  std::vector<std::string> tags;
  for (const std::string& line : outcome.lines()) {
    if (!line.starts_with(" ") &&
        line.find(": warning: ") == std::string::npos) {
      tags.push_back(line);
    }
  }
  // In byte order: 億 (E5 84 84) before 區A (E5 8D 80 41).
  EXPECT_EQ(tags, (std::vector<std::string>{"Sum", "Sum.0", "\xE5\x84\x84",
                                            "\xE5\x8D\x80"
                                            "A"}));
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
