// What version control asks of the tool: rungwise diff as a review comment
// in Markdown, with the pictures of the changed rungs linked, and rungwise
// import telling nothing but failures for a text converter.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <string>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

TEST(ReviewCommentTest, NamesEachChangedRungWithItsLines) {
  const Outcome outcome =
      RunRungwise({"diff", "examples/motor-v1.L5K", "examples/motor-v2.L5K",
                   "--format", "markdown"});
  EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
  EXPECT_EQ(outcome.out,
            "### Ladder changes: `examples/motor-v1.L5K` \u2192 "
            "`examples/motor-v2.L5K`\n"
            "\n"
            "**2 changed, 1 added, 0 removed rungs; 1 added, 0 removed "
            "routines**\n"
            "\n"
            "| | Routine | Where |\n"
            "|---|---|---|\n"
            "| changed | `MainProgram/MainRoutine` | rung 0 |\n"
            "| added | `MainProgram/MainRoutine` | rung 1 |\n"
            "| changed | `MainProgram/MainRoutine` | rung 2 \u2192 3 |\n"
            "| added | `MainProgram/Alarms` | routine |\n"
            "\n"
            "#### Changed: `MainProgram/MainRoutine`, rung 0\n"
            "\n"
            "```diff\n"
            "- XIO Stop\n"
            "+ XIO Halt\n"
            "comment: \"Motor start/stop\" -> \"Motor start/stop with "
            "seal-in\"\n"
            "```\n"
            "\n"
            "#### Added: `MainProgram/MainRoutine`, rung 1\n"
            "\n"
            "```diff\n"
            "+ XIC Reset\n"
            "+ OTU Motor\n"
            "```\n"
            "\n"
            "#### Changed: `MainProgram/MainRoutine`, rung 2 \u2192 3\n"
            "\n"
            "```diff\n"
            "- OTL Done\n"
            "+ OTE Done\n"
            "```\n"
            "\n"
            "#### Added: `MainProgram/Alarms`, routine\n"
            "\n"
            "```diff\n"
            "routine added, 1 rung\n"
            "```\n");
  // The same program: said so, exit 0.
  const Outcome same =
      RunRungwise({"diff", "examples/motor-v1.L5K", "examples/motor-v1.L5K",
                   "--format", "markdown"});
  EXPECT_EQ(same.exit_code, 0);
  EXPECT_TRUE(same.out.ends_with("\n\nNo rung changed.\n")) << same.out;
}

// A name with a bar or backticks stays one cell and one code span.
TEST(ReviewCommentTest, NamesStayWhole) {
  const Scratch scratch;
  const QString old_file =
      scratch.Write("old.txt", "//COMM \"A|B `x`\"\nSOR\nXIC A\nOTE B\nEOR\n");
  const QString new_file =
      scratch.Write("new.txt", "//COMM \"A|B `x`\"\nSOR\nXIC C\nOTE B\nEOR\n");
  const Outcome outcome =
      RunRungwise({"diff", old_file, new_file, "--format", "markdown"});
  EXPECT_NE(outcome.out.find("| changed | `` A\\|B `x` `` | rung 0 |\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("#### Changed: `` A|B `x` ``, rung 0\n"),
            std::string::npos)
      << outcome.out;
}

TEST(ReviewCommentTest, LinksAPictureOfEachChangedRung) {
  const Scratch scratch;
  const QString old_file = SourceDir() + "/examples/motor-v1.L5K";
  const QString new_file = SourceDir() + "/examples/motor-v2.L5K";
  const Outcome outcome =
      RunRungwise({"diff", old_file, new_file, "--format", "markdown",
                   "--images", "review pictures"},
                  scratch.dir());
  EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
  const QString where = scratch.dir() + "/review pictures/";
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const std::string name = "change-" + std::to_string(n) + ".png";
    EXPECT_NE(outcome.out.find("](review%20pictures/" + name + ")\n"),
              std::string::npos)
        << outcome.out;
    const QImage picture(where + QString::fromStdString(name));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 800);
  }
  EXPECT_NE(outcome.out.find("![MainProgram/MainRoutine, rung 2 \u2192 3]"),
            std::string::npos);
  // Each picture holds its change alone: the changed rung is drawn twice
  // (old above new), the added one once, so the first is the taller.
  const QImage changed(where + "change-1.png");
  const QImage added(where + "change-2.png");
  EXPECT_GT(changed.height(), added.height());
  EXPECT_FALSE(QFile::exists(where + "change-5.png"));

  EXPECT_EQ(
      RunRungwise({"diff", old_file, new_file, "--images", "x"}, scratch.dir())
          .exit_code,
      2);
}

TEST(ReviewCommentTest, QuietImportTellsOnlyFailures) {
  const Outcome told = RunRungwise({"import", "examples/motor-v2.L5K"});
  EXPECT_EQ(told.exit_code, 0);
  EXPECT_NE(told.err.find("warning:"), std::string::npos);
  for (const char* quiet : {"--quiet", "-q"}) {
    SCOPED_TRACE(quiet);
    const Outcome outcome =
        RunRungwise({"import", quiet, "examples/motor-v2.L5K"});
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, told.out);
  }
  const Scratch scratch;
  const QString broken = scratch.Write(
      "broken.L5K", "CONTROLLER P ()\nPROGRAM Main ()\nROUTINE R\n");
  const Outcome failed = RunRungwise({"import", "--quiet", broken});
  EXPECT_EQ(failed.exit_code, 2);
  EXPECT_NE(failed.err.find("error:"), std::string::npos);
  EXPECT_EQ(failed.out, "");
}

}  // namespace
}  // namespace cli_test
