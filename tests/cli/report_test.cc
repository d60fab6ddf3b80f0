// rungwise report: what the window shows and holds after the first pass and
// each press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

const QString kExample = "examples/temp.txt";

// The element boxes of the example listing, as the layout gives them.
const std::vector<std::string> kExampleBoxes = {
    "box 0 0 50 15 170",    "box 1 93 110 45 60",   "box 2 130 190 30 80",
    "box 3 93 110 105 120", "box 4 130 190 90 140", "box 5 208 225 45 120",
    "box 6 245 305 25 80",  "box 7 640 700 25 75",  "box 8 720 740 35 75",
    "box 9 0 0 0 0",
};

std::vector<std::string> Concat(std::vector<std::string> a,
                                const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ReportTest, ExampleAtDesignSize) {
  const Outcome outcome = RunRungwise({"report", kExample});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(
      outcome.lines(),
      Concat({"lines 10", "count 10", "max 0", "size 752 201"}, kExampleBoxes));
}

TEST(ReportTest, PressesShowWhatTheWindowShows) {
  struct Case {
    QStringList arguments;
    std::vector<std::string> presses;  // the lines before "lines"
  };
  const std::vector<Case> cases = {
      {{"--press", "150,50"},
       {"press 150 50 2 2", "panel0 x1:130y1:30x2:190y2:80",
        "caption XIC I0.0"}},
      {{"--press", "150,50", "--basic"},
       {"press 150 50 2 2", "panel0 x1:130y1:30x2:190y2:80",
        "caption PLC IDE"}},
      {{"--press", "25,100"},
       {"press 25 100 0 0", "panel0 x1:0y1:15x2:50y2:170", "caption SOR"}},
      // A press that hits nothing clears the selection but leaves the texts.
      {{"--press", "150,50", "--press", "400,300"},
       {"press 150 50 2 2", "panel0 x1:130y1:30x2:190y2:80", "caption XIC I0.0",
        "press 400 300 -1 -1", "panel0 x1:130y1:30x2:190y2:80",
        "caption XIC I0.0"}},
      // Before any hit the panel is empty and the caption the window's own.
      {{"--press", "400,300"},
       {"press 400 300 -1 -1", "panel0 ", "caption PLC IDE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome outcome =
        RunRungwise(QStringList{"report", kExample} + c.arguments);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.lines(),
              Concat(Concat(c.presses,
                            {"lines 10", "count 10", "max 0", "size 752 201"}),
                     kExampleBoxes));
  }
}

TEST(ReportTest, SmallerPictureGetsAScrollRange) {
  const Outcome outcome =
      RunRungwise({"report", kExample, "--size", "690x100"});
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  ASSERT_GE(outcome.lines().size(), 3u);
  const std::string max = outcome.lines()[2];
  ASSERT_EQ(max.rfind("max ", 0), 0u) << max;
  EXPECT_GT(std::stoi(max.substr(4)), 0) << max;
}

TEST(ReportTest, PressOnAScrolledPictureMeetsTheDiagramFurtherDown) {
  // Scrolled down one step, picture row 25 is diagram row 45, inside the
  // contact of line 2; unscrolled, the press lies above every box.
  const QStringList size = {"--size", "690x100"};
  for (const auto& [scroll, hit] : std::vector<std::pair<QString, std::string>>{
           {"1", "press 150 25 2 2"}, {"0", "press 150 25 -1 -1"}}) {
    const Outcome outcome =
        RunRungwise(QStringList{"report", kExample} + size +
                    QStringList{"--scroll", scroll, "--press", "150,25"});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    ASSERT_FALSE(outcome.lines().empty());
    EXPECT_EQ(outcome.lines()[0], hit) << "scroll " << scroll.toStdString();
  }
}

TEST(ReportTest, ScrollPositionsBeyondTheRangeAreClamped) {
  struct Case {
    QStringList arguments;
    std::vector<std::string> expected;  // the first lines
  };
  const std::vector<Case> cases = {
      // 100 rows high, the example scrolls up to 6 steps. Scrolled down one,
      // picture row 85 is diagram row 105, on the contact of line 4.
      {{kExample, "--size", "690x100", "--scroll", "1", "--press", "150,85"},
       {"press 150 85 4 4"}},
      // At the design size it does not scroll: row 85 is between contacts.
      {{kExample, "--scroll", "1", "--press", "150,85"},
       {"scroll 0 clamped from 1", "press 150 85 -1 -1"}},
      {{kExample, "--size", "690x100", "--scroll", "5000"},
       {"scroll 6 clamped from 5000", "lines 10", "count 10", "max 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome outcome = RunRungwise(QStringList{"report"} + c.arguments);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    std::vector<std::string> lines = outcome.lines();
    lines.resize(std::min(lines.size(), c.expected.size()));
    EXPECT_EQ(lines, c.expected);
  }

  // A listing whose range passes the 100 steps the scroll bar starts with
  // is clamped to its own range, and scrolls within it as asked.
  const Scratch long_listing;
  std::string rungs;
  for (int rung = 0; rung < 100; ++rung)
    rungs += "SOR\nXIC I0.0\nOTE Q0.0\nEOR\n";
  const QString path = long_listing.Write("long.txt", rungs + "END\n");
  const Outcome beyond = RunRungwise({"report", path, "--scroll", "5000"});
  ASSERT_EQ(beyond.exit_code, 0) << beyond.err;
  const std::vector<std::string> lines = beyond.lines();
  const auto max = std::find_if(
      lines.begin(), lines.end(),
      [](const std::string& line) { return line.starts_with("max "); });
  ASSERT_NE(max, lines.end());
  const int maximum = std::stoi(max->substr(4));
  EXPECT_GT(maximum, 100);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0],
            "scroll " + std::to_string(maximum) + " clamped from 5000");
  const Outcome within =
      RunRungwise({"report", path, "--scroll", QString::number(maximum - 1)});
  ASSERT_EQ(within.exit_code, 0) << within.err;
  EXPECT_TRUE(within.lines().empty() ||
              !within.lines()[0].starts_with("scroll "))
      << within.lines()[0];

  // A pass that stops hands over no range: the scroll bar keeps its first
  // one, 0 to 100.
  const Scratch scratch;
  const Outcome stopped =
      RunRungwise({"report", scratch.Write("bad.txt", "SOR\nXIC\nEOR\n"),
                   "--scroll", "5000"});
  EXPECT_EQ(stopped.exit_code, 0) << stopped.err;
  EXPECT_EQ(
      stopped.lines(),
      (std::vector<std::string>{
          "error List index out of bounds (1)", "scroll 100 clamped from 5000",
          "lines 3", "count 1", "max -", "size 752 51", "box 0 0 50 15 85",
          "box 1 0 0 0 0", "box 2 0 0 0 0"}));
}

TEST(ReportTest, StoppedPassesAreReported) {
  struct Case {
    std::string listing;
    QStringList arguments;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // The error box adds no period after ')'. The press hits the rung, the
      // redraw stops again, and the texts stay as they were.
      {"SOR\nXIC\nEOR\nEND\n",
       {"--press", "25,50"},
       {"error List index out of bounds (1)",
        "error List index out of bounds (1)", "press 25 50 0 0", "panel0 ",
        "caption PLC IDE", "lines 4", "count 1", "max -", "size 752 51",
        "box 0 0 50 15 85", "box 1 0 0 0 0", "box 2 0 0 0 0", "box 3 0 0 0 0"}},
      // ...but adds one after a digit.
      {"SOR\nBND\nEOR\n",
       {},
       {"error BND without an open BST on line 2.", "lines 3", "count 1",
        "max -", "size 752 1", "box 0 0 50 15 85", "box 1 0 0 0 0",
        "box 2 0 0 0 0"}},
      {"NXB\n",
       {},
       {"error NXB without an open BST on line 1.", "lines 1", "count 0",
        "max -", "size 752 1", "box 0 0 0 0 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    const Scratch scratch;
    const QString listing = scratch.Write("bad.txt", c.listing);
    const Outcome outcome =
        RunRungwise(QStringList{"report", listing} + c.arguments);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.lines(), c.expected);
  }
}

TEST(ReportTest, ReadsTempTxtByDefault) {
  const Scratch scratch;
  scratch.Write("temp.txt", "SOR\nXIC I0.0\nOTE Q0.0\nEOR\nEND\n");
  const Outcome outcome = RunRungwise({"report"}, scratch.dir());
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.lines(), (std::vector<std::string>{
                                 "lines 5", "count 5", "max 0", "size 752 141",
                                 "box 0 0 50 15 110", "box 1 80 140 30 80",
                                 "box 2 640 700 25 75", "box 3 720 740 35 75",
                                 "box 4 0 0 0 0"}));
}

TEST(ReportTest, UnreadableListingExitsWithTwo) {
  const Scratch scratch;
  const Outcome outcome = RunRungwise({"report"}, scratch.dir());
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.out, "");
  // The full path, as the window's error box shows it.
  EXPECT_NE(outcome.err.find("Cannot open file \"" +
                             scratch.Path("temp.txt").toStdString() + "\"."),
            std::string::npos)
      << outcome.err;
}

}  // namespace
}  // namespace cli_test
