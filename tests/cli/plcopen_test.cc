// Every command fed a PLCopen project: the import, the picture and the
// PDF, the check, the cross-reference and the comparison, and a project
// whose wiring is broken, refused by each.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

const QString kProject = "tests/exports/data/plant.xml";

std::string FileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll().toStdString();
}

std::string Project() { return FileBytes(SourceDir() + "/" + kProject); }

// `project` with the first `from` replaced by `to`.
std::string Changed(std::string project, const std::string& from,
                    const std::string& to) {
  const size_t at = project.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) project.replace(at, from.size(), to);
  return project;
}

TEST(PlcOpenTest, ImportWritesTheListingAndTellsWhatItLeavesOut) {
  const Outcome outcome = RunRungwise({"import", kProject});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            FileBytes(SourceDir() + "/tests/exports/data/plant.txt"));
  EXPECT_EQ(outcome.err,
            kProject.toStdString() +
                ":781: warning: Scale is a structured text function of 3 "
                "lines; shown as a remark\n" +
                kProject.toStdString() +
                ":802: warning: Sequence is a sequential function chart "
                "program of 2 steps; shown as a remark\n");
}

// The project draws whole, every line of its listing laid out, and a press
// selects its contacts as in any listing.
TEST(PlcOpenTest, RenderAndReportDrawTheWholeProject) {
  const Scratch scratch;
  const QString png = scratch.Path("project.png");
  const Outcome render =
      RunRungwise({"render", kProject, "-o", png, "--whole"});
  EXPECT_EQ(render.exit_code, 0) << render.err;
  const QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GT(picture.height(), 1000);  // 11 rungs and 5 remarks
  // Line 4 of plant.txt is XIC Start, drawn at 130..190 x 120..170.
  const Outcome report =
      RunRungwise({"report", kProject, "--press", "140,125"});
  EXPECT_EQ(report.exit_code, 0) << report.err;
  const std::vector<std::string> lines = report.lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "press 140 125 4 4");
  EXPECT_EQ(lines[2], "caption XIC Start");
  EXPECT_EQ(lines[3], "lines 76");
  EXPECT_EQ(lines[4], "count 76");  // drawn to its END
}

TEST(PlcOpenTest, ThePdfHoldsTheNetworksText) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "no poppler";
    GTEST_SKIP() << "poppler-utils is not installed";
  }
  const Scratch scratch;
  const QString pdf = scratch.Path("plant.pdf");
  const Outcome outcome = RunRungwise({"render", kProject, "-o", pdf});
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const std::string words = text.readAllStandardOutput().toStdString();
  for (const char* word :
       {"Main/Reset_All", "FanDelay", "PT:=T#10s", "Skip_Fill", "PumpLamp"}) {
    EXPECT_NE(words.find(word), std::string::npos) << word;
  }
}

// A coil written in two networks is told at the second, by POU and rung;
// inputs and outputs at an address are not warned as only read or only
// written.
TEST(PlcOpenTest, CheckAndXrefPlaceFindingsInThePou) {
  const Scratch scratch;
  const QString twice = scratch.Write(
      "twice.xml", Changed(Project(), "<variable>ValveOpen</variable>",
                           "<variable>Fan</variable>"));
  const Outcome check = RunRungwise({"check", twice});
  EXPECT_EQ(check.exit_code, 0) << check.err;
  EXPECT_EQ(check.lines(),
            (std::vector<std::string>{
                twice.toStdString() +
                ":524: warning: Main, rung 4: coil Fan is already driven by "
                "OTE in Main rung 1 (line 33 of the imported listing)"}));
  const Outcome xref = RunRungwise({"xref", kProject});
  EXPECT_EQ(xref.exit_code, 0) << xref.err;
  const std::vector<std::string> lines = xref.lines();
  const auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("Program:Main.FanDelay"));
  EXPECT_TRUE(has("  Main rung 1, line 16: read/write (TON)"));
  EXPECT_TRUE(has("  Main rung 1, line 16: write (TON)"));  // ET=>FanElapsed
  EXPECT_TRUE(has("  Main rung 2, line 21: read (|P|)"));
  EXPECT_TRUE(has("  Main/Reset_All rung 0, line 62: write ((/))"));
  EXPECT_FALSE(has("PT")) << xref.out;
  // Start is at %IX0.0, Motor at %QX0.0; FanElapsed is nobody's input.
  std::vector<std::string> warnings;
  for (const std::string& line : lines) {
    if (line.find(": warning: ") != std::string::npos) warnings.push_back(line);
  }
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                kProject.toStdString() +
                    ":296: warning: Main, rung 1: tag Program:Main.FanElapsed "
                    "is written but never read (line 16 of the imported "
                    "listing)",
                kProject.toStdString() +
                    ":386: warning: Main, rung 2: tag Program:Main.StartCount "
                    "is written but never read (line 22 of the imported "
                    "listing)"}));
}

TEST(PlcOpenTest, DiffTellsTheNetworkThatChanged) {
  const Scratch scratch;
  const QString changed = scratch.Write(
      "v2.xml", Changed(Project(), "<variable>Overload</variable>",
                        "<variable>Overheat</variable>"));
  const Outcome diff = RunRungwise({"diff", kProject, changed});
  EXPECT_EQ(diff.exit_code, 1) << diff.err;
  EXPECT_EQ(diff.lines(),
            (std::vector<std::string>{
                "changed \"Main\" old 0 new 0", "    - XIO Overload",
                "    + XIO Overheat", "1 changed, 0 added, 0 removed rungs"}));
}

// A wire from an element that is not there is refused by every command,
// at the wire, with nothing drawn.
TEST(PlcOpenTest, ABrokenProjectIsRefusedByEveryCommand) {
  const Scratch scratch;
  const QString broken = scratch.Write(
      "broken.xml", Changed(Project(), "<connection refLocalId=\"5\"/>",
                            "<connection refLocalId=\"500\"/>"));
  const std::string error =
      broken.toStdString() +
      ":270:19: error: Main, element 6: wired from element 500, which does "
      "not exist\n";
  const QString png = scratch.Path("out.png");
  for (const QStringList& arguments :
       {QStringList{"import", broken}, QStringList{"render", broken, "-o", png},
        QStringList{"check", broken}, QStringList{"xref", broken}}) {
    const Outcome outcome = RunRungwise(arguments);
    EXPECT_EQ(outcome.exit_code, 2) << arguments.join(' ').toStdString();
    EXPECT_NE(outcome.err.find(error), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  EXPECT_FALSE(QFile::exists(png));
}

}  // namespace
}  // namespace cli_test
