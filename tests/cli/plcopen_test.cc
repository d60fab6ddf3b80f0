// Every command fed a PLCopen project: the import, the picture and the
// PDF, the check, the cross-reference and the comparison, and a project
// whose wiring is broken, refused by each.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <utility>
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

// One network, Run and not Estop to Lamp: Run documented in two paragraphs,
// Estop a global variable of the configuration documented in plain text.
constexpr char kDocumented[] = R"(<?xml version="1.0" encoding="utf-8"?>
<project xmlns="http://www.plcopen.org/xml/tc6_0201"
         xmlns:xhtml="http://www.w3.org/1999/xhtml">
  <types>
    <pous>
      <pou name="Main" pouType="program">
        <interface>
          <localVars>
            <variable name="Run" address="%IX0.0">
              <type><BOOL/></type>
              <documentation>
                <xhtml:p><![CDATA[Pump]]></xhtml:p>
                <xhtml:p>Go</xhtml:p>
              </documentation>
            </variable>
            <variable name="Lamp"><type><BOOL/></type></variable>
          </localVars>
          <externalVars>
            <variable name="Estop"><type><BOOL/></type></variable>
          </externalVars>
        </interface>
        <body>
          <LD>
            <leftPowerRail localId="1">
              <position x="10" y="10"/>
              <connectionPointOut/>
            </leftPowerRail>
            <contact localId="2">
              <position x="60" y="20"/>
              <connectionPointIn><connection refLocalId="1"/></connectionPointIn>
              <variable>Run</variable>
            </contact>
            <contact localId="3" negated="true">
              <position x="120" y="20"/>
              <connectionPointIn><connection refLocalId="2"/></connectionPointIn>
              <variable>Estop</variable>
            </contact>
            <coil localId="4">
              <position x="300" y="20"/>
              <connectionPointIn><connection refLocalId="3"/></connectionPointIn>
              <variable>Lamp</variable>
            </coil>
            <rightPowerRail localId="5">
              <position x="400" y="10"/>
              <connectionPointIn><connection refLocalId="4"/></connectionPointIn>
            </rightPowerRail>
          </LD>
        </body>
      </pou>
    </pous>
  </types>
  <instances>
    <configurations>
      <configuration name="Config0">
        <globalVars>
          <variable name="Estop" address="%IX2.0">
            <type><BOOL/></type>
            <documentation>
              Halt
            </documentation>
          </variable>
        </globalVars>
      </configuration>
    </configurations>
  </instances>
</project>
)";

struct SvgText {
  int x = 0;
  int y = 0;
  std::string colour;
};

// The texts of an SVG picture by what they say (the first of each).
std::map<std::string, SvgText> Texts(const std::string& svg) {
  static const std::regex text(
      R"re(<text x="(-?\d+)" y="(-?\d+)"[^>]* fill="(#[0-9a-fA-F]+)"[^>]*>([^<]*)</text>)re");
  std::map<std::string, SvgText> texts;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    texts.try_emplace(m[4].str(), SvgText{std::stoi(m[1].str()),
                                          std::stoi(m[2].str()), m[3].str()});
  }
  return texts;
}

// Variables' documentation stands above the labels of their contacts, one
// line a paragraph, as an export's tag descriptions do; the listing import
// writes holds none.
TEST(PlcOpenTest, VariablesDocumentationIsDrawnAboveTheirLabels) {
  const Scratch scratch;
  const QString project = scratch.Write("documented.xml", kDocumented);
  const QString svg = scratch.Path("on.svg");
  const Outcome on = RunRungwise({"render", project, "-o", svg, "--whole"});
  ASSERT_EQ(on.exit_code, 0) << on.err;
  const std::map<std::string, SvgText> texts = Texts(FileBytes(svg));
  // Each description and the label it stands above.
  const std::pair<const char*, const char*> above[] = {
      {"Pump", "Run"}, {"Go", "Run"}, {"Halt", "Estop"}};
  for (const auto& [description, label] : above) {
    SCOPED_TRACE(description);
    ASSERT_TRUE(texts.count(description));
    ASSERT_TRUE(texts.count(label));
    const SvgText& d = texts.at(description);
    const SvgText& l = texts.at(label);
    EXPECT_LT(d.y, l.y);
    EXPECT_LT(std::abs(d.x - l.x), 40);  // over the same element
    EXPECT_NE(d.colour, l.colour);
  }
  EXPECT_LT(texts.at("Pump").y, texts.at("Go").y);

  const QString plain = scratch.Path("off.svg");
  const Outcome off = RunRungwise(
      {"render", project, "-o", plain, "--whole", "--descriptions", "off"});
  ASSERT_EQ(off.exit_code, 0) << off.err;
  const std::map<std::string, SvgText> bare = Texts(FileBytes(plain));
  EXPECT_TRUE(bare.count("Run"));
  for (const char* description : {"Pump", "Go", "Halt"}) {
    EXPECT_FALSE(bare.count(description)) << description;
  }

  const Outcome listing = RunRungwise({"import", project});
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  for (const char* description : {"Pump", "Go", "Halt"}) {
    EXPECT_EQ(listing.out.find(description), std::string::npos) << listing.out;
  }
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
