// rungwise xref on a small hand-written program that holds every kind of use
// and of warning; the expected lists were worked out by hand from it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

QString Fixture() { return SourceDir() + "/tests/cli/data/xref.txt"; }

// Tags in byte order, each use as "rung R, line L: ACCESS (INSTRUCTION)".
const std::vector<std::string> kUses = {
    "I0.0",
    "  rung 0, line 2: read (XIC)",
    "Lamp",
    "  rung 2, line 15: write (OTL)",
    "  rung 4, line 24: read (XIC)",
    "  rung 4, line 25: write (OTU)",
    "Local:1:I.Data.3",
    "  rung 3, line 18: read (XIC)",
    "Motor",
    "  rung 0, line 5: write (OTE)",
    "  rung 1, line 8: read (XIC)",
    "  rung 3, line 21: write (OTE)",
    "Offset",
    "  rung 2, line 14: read (CPT)",
    "Q0.0",
    "  rung 4, line 26: write (OTE)",
    "Run_Timer",
    "  rung 1, line 9: read/write (TON)",
    "Run_Timer.DN",
    "  rung 2, line 12: read (XIC)",
    "Speed",
    "  rung 2, line 13: write (MOV)",
    "  rung 2, line 14: read (CPT)",
    "  rung 3, line 19: read (GRT)",
    "Speed_Set",
    "  rung 2, line 13: read (MOV)",
    "Start_OS",
    "  rung 0, line 4: read/write (ONS)",
    "Stop",
    "  rung 0, line 3: read (XIO)",
    "Total",
    "  rung 2, line 14: write (CPT)",
    "Unused",
    "  rung 4, line 27: write (OTE)",
};

// I0.0 and Local:1:I.Data.3 are inputs by name and section, Q0.0 an output;
// the timer is written by TON and read through its DN bit; the one-shot's
// storage bit is read and written by it; JSR names a routine, no tag.
const std::vector<std::string> kWarnings = {
    ":3: warning: tag Stop is read but never written",
    ":13: warning: tag Speed_Set is read but never written",
    ":14: warning: tag Offset is read but never written",
    ":14: warning: tag Total is written but never read",
    ":21: warning: coil Motor is written by OTE in rung 3 and in rung 0 "
    "(line 5)",
    ":27: warning: tag Unused is written but never read",
};

std::vector<std::string> Warnings(const std::string& file) {
  std::vector<std::string> lines;
  for (const std::string& w : kWarnings) lines.push_back(file + w);
  return lines;
}

TEST(XrefCommandTest, TextListsEveryUseThenTheWarnings) {
  const Outcome outcome = RunRungwise({"xref", Fixture()});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  std::vector<std::string> expected = kUses;
  for (const std::string& w : Warnings(Fixture().toStdString())) {
    expected.push_back(w);
  }
  EXPECT_EQ(outcome.lines(), expected);
}

TEST(XrefCommandTest, CsvHasOneRowAUseAndTheWarningsOnStandardError) {
  const Outcome outcome = RunRungwise({"xref", Fixture(), "--format", "csv"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  const std::vector<std::string> rows = outcome.lines();
  ASSERT_EQ(rows.size(), 21u);  // the header and twenty uses
  EXPECT_EQ(rows[0], "tag,line,rung,access,instruction");
  EXPECT_EQ(rows[1], "I0.0,2,0,read,XIC");
  EXPECT_EQ(rows[17], "Start_OS,4,0,read/write,ONS");
  EXPECT_EQ(rows[20], "Unused,27,4,write,OTE");
  std::string err;
  for (const std::string& w : Warnings(Fixture().toStdString())) {
    err += w + "\n";
  }
  EXPECT_EQ(outcome.err, err);
}

TEST(XrefCommandTest, JsonHoldsTheSameUsesAndWarnings) {
  const Outcome outcome = RunRungwise({"xref", Fixture(), "--format", "json"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << outcome.out;
  const QJsonArray tags = document.object()["tags"].toArray();
  ASSERT_EQ(tags.size(), 14);
  const QJsonObject motor = tags[3].toObject();
  EXPECT_EQ(motor["tag"].toString(), "Motor");
  const QJsonArray uses = motor["uses"].toArray();
  ASSERT_EQ(uses.size(), 3);
  EXPECT_EQ(uses[1].toObject()["line"].toInt(), 8);
  EXPECT_EQ(uses[1].toObject()["rung"].toInt(), 1);
  EXPECT_EQ(uses[1].toObject()["access"].toString(), "read");
  EXPECT_EQ(uses[2].toObject()["instruction"].toString(), "OTE");
  const QJsonArray warnings = document.object()["warnings"].toArray();
  ASSERT_EQ(warnings.size(), 6);
  EXPECT_EQ(warnings[4].toObject()["line"].toInt(), 21);
  EXPECT_EQ(warnings[4].toObject()["message"].toString(),
            "coil Motor is written by OTE in rung 3 and in rung 0 (line 5)");
}

TEST(XrefCommandTest, AnExportsUsesNameTheirRoutineAndRung) {
  const Outcome outcome =
      RunRungwise({"xref", SourceDir() + "/tests/exports/data/motor.L5X"});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  // The timer of MainRoutine's rung 1 (listing line 15), read on line 16.
  const std::vector<std::string> lines = outcome.lines();
  const auto at = std::find(lines.begin(), lines.end(), "Run_Timer");
  ASSERT_NE(at, lines.end()) << outcome.out;
  ASSERT_LT(at + 1, lines.end());
  EXPECT_EQ(*(at + 1),
            "  MainProgram/MainRoutine rung 1, line 15: read/write (TON)");
}

// A coil written in two routines: the warning names both rungs as the
// export numbers them, not as the diagram of the imported listing does
// (rungs 2 and 0); the one line told is the warning's own, in the imported
// listing.
TEST(XrefCommandTest, AnExportsWarningNamesTheRungsAsTheExportDoes) {
  const QString file = SourceDir() + "/tests/cli/data/coil_twice.L5K";
  const Outcome outcome = RunRungwise({"xref", file});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  const std::vector<std::string> lines = outcome.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      file.toStdString() +
                          ":11: warning: MainProgram/Drain, rung 0: coil Pump "
                          "is written by OTE in MainProgram/Drain rung 0 and "
                          "in MainProgram/Fill rung 0 (line 13 of the "
                          "imported listing)"),
            lines.end())
      << outcome.out << outcome.err;
}

// Each program's own tags and each add-on instruction's parameters and
// local tags are listed as the controller names them from outside; what the
// programs share is the controller's. An instruction's parameters are
// written and read by its callers, so neither warning is given of them; its
// local tags are warned of like any other. A call of it reads and writes
// its instance and uses each required parameter's operand as the parameter
// says: V1_Out, an output's, is written. Alias1, an alias of an input, read
// and never written, and Horn, of an output, written and never read, are
// inputs and outputs by their targets' names.
TEST(XrefCommandTest, TagsOfAProgramOrInstructionAreItsOwn) {
  const std::vector<std::string> tags = {"AddOnInstruction:Pump.Mem",
                                         "AddOnInstruction:Pump.Out",
                                         "AddOnInstruction:Pump.Run",
                                         "AddOnInstruction:Valve.Mem",
                                         "AddOnInstruction:Valve.Open",
                                         "AddOnInstruction:Valve.Out",
                                         "Alarm",
                                         "Horn",
                                         "Program:Line1.Run",
                                         "Program:Line1.T1",
                                         "Program:Line1.T1.DN",
                                         "Program:Line2.Alias1",
                                         "Program:Line2.Run",
                                         "Start",
                                         "V1",
                                         "V1_Out"};
  const std::vector<std::string> warnings = {
      "Line1/Main, rung 0: tag Start is read but never written (line 3 of "
      "the imported listing)",
      "Line1/Main, rung 1: tag Alarm is written but never read (line 10 of "
      "the imported listing)",
      "Line2/Main, rung 1: coil Alarm is written by OTE in Line2/Main rung 1 "
      "and in Line1/Main rung 1 (line 19 of the imported listing)",
      "Line2/Main, rung 2: tag V1_Out is written but never read (line 23 of "
      "the imported listing)",
      "Valve/Logic, rung 0: tag AddOnInstruction:Valve.Mem is written but "
      "never read (line 30 of the imported listing)",
      "Pump/Logic, rung 0: tag AddOnInstruction:Pump.Mem is written but never "
      "read (line 36 of the imported listing)"};
  for (const char* name : {"scopes.L5X", "scopes.L5K"}) {
    const QString file = SourceDir() + "/tests/exports/data/" + name;
    const Outcome outcome = RunRungwise({"xref", file});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    std::vector<std::string> listed, warned;
    for (const std::string& line : outcome.lines()) {
      if (const size_t at = line.find(": warning: "); at != std::string::npos) {
        warned.push_back(line.substr(at + 11));
      } else if (!line.starts_with(" ")) {
        listed.push_back(line);
      }
    }
    EXPECT_EQ(listed, tags) << name;
    EXPECT_EQ(warned, warnings) << name;
  }
}

TEST(XrefCommandTest, BadArgumentsAndUnreadableFiles) {
  EXPECT_EQ(RunRungwise({"xref", Fixture(), "--format", "xml"}).exit_code, 2);
  EXPECT_EQ(RunRungwise({"xref", Fixture(), Fixture()}).exit_code, 2);
  const Outcome missing = RunRungwise({"xref", "no-such-file.txt"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.err.find("Cannot open file"), std::string::npos);
}

}  // namespace
}  // namespace cli_test
