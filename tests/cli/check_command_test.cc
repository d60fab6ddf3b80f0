// rungwise check: diagnostics as FILE:LINE: SEVERITY: TEXT and the exit
// codes that scripts act on.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

// One finding of each kind, with the lines the check prints for them.
constexpr char kOneOfEach[] =
    "XIC I9.9\n"  // 1: outside any rung
    "SOR\n"       // 2: rung without EOR before the next SOR
    "XIC\n"       // 3: missing operand
    "BND\n"       // 4: BND without BST
    "NXB\n"       // 5: NXB without BST
    "SOR\n"
    "OTE Q0.0\n"
    "xic I0.0\n"  // 8: case
    "BST\n"       // 9: never closed
    "OTE Q0.0\n"  // 10: driven twice
    "EOR\n"
    "EOR\n"  // 12: EOR without SOR
    "END\n"
    "XIC I0.1\n";  // 14: after END

std::vector<std::string> OneOfEachFindings(const std::string& file) {
  const std::vector<std::string> findings = {
      ":1: warning: XIC outside any rung",
      ":2: warning: rung has no EOR before the SOR on line 6",
      ":3: error: XIC without an operand",
      ":4: error: BND without an open BST",
      ":5: error: NXB without an open BST",
      ":8: warning: xic is drawn as a function block; the mnemonic is XIC",
      ":9: warning: BST without a BND before the EOR on line 11",
      ":10: warning: coil Q0.0 is already driven by OTE on line 7",
      ":12: warning: EOR without a SOR",
      ":14: warning: line after END on line 13",
  };
  std::vector<std::string> lines;
  for (const std::string& finding : findings) lines.push_back(file + finding);
  return lines;
}

TEST(CheckCommandTest, PrintsEveryFindingInLineOrder) {
  const Scratch scratch;
  const QString file = scratch.Write("bad.txt", kOneOfEach);
  const Outcome outcome = RunRungwise({"check", file});
  EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
  EXPECT_EQ(outcome.lines(), OneOfEachFindings(file.toStdString()));
}

TEST(CheckCommandTest, ExitCodes) {
  const Scratch scratch;
  const QString clean = scratch.Write("clean.txt", "SOR\nXIC A\nOTE B\nEOR\n");
  const QString warned = scratch.Write("warned.txt", "SOR\nXIC A\nEND\n");
  const QString bad = scratch.Write("bad.txt", kOneOfEach);
  const QString missing = scratch.Path("missing.txt");
  struct Case {
    QStringList files;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {{clean}, 0},        {{"examples/temp.txt"}, 0},
      {{warned}, 0},  // warnings alone do not fail
      {{clean, bad}, 1},   {{missing}, 2},
      {{bad, missing}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.join(' ').toStdString());
    EXPECT_EQ(RunRungwise(QStringList{"check"} + c.files).exit_code,
              c.exit_code);
  }
}

TEST(CheckCommandTest, GoesOnPastAFileItCannotRead) {
  const Scratch scratch;
  const QString missing = scratch.Path("missing.txt");
  const QString bad = scratch.Write("bad.txt", kOneOfEach);
  const QString warned = scratch.Write("warned.txt", "SOR\nXIC A\n");
  const Outcome outcome = RunRungwise({"check", missing, bad, warned});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_NE(outcome.err.find("Cannot open file \"" + missing.toStdString()),
            std::string::npos)
      << outcome.err;
  std::vector<std::string> expected = OneOfEachFindings(bad.toStdString());
  expected.push_back(warned.toStdString() +
                     ":1: warning: rung has no EOR before the end of the file");
  EXPECT_EQ(outcome.lines(), expected);
}

TEST(CheckCommandTest, ChecksTempTxtByDefault) {
  const Scratch scratch;
  scratch.Write("temp.txt", "OTE\n");
  const Outcome outcome = RunRungwise({"check"}, scratch.dir());
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.out, "temp.txt:1: error: OTE without an operand\n");
}

// The same findings as JSON, for editors and CI: one object each.
TEST(CheckCommandTest, JsonListsTheFindingsAsObjects) {
  const Scratch scratch;
  const QString file = scratch.Write("bad.txt", kOneOfEach);
  const Outcome outcome = RunRungwise({"check", "--format", "json", file});
  EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
  QJsonParseError error;
  const QJsonArray found =
      QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out), &error)
          .array();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << outcome.out;
  ASSERT_EQ(found.size(), 10);
  const QJsonObject third = found[2].toObject();
  EXPECT_EQ(third["file"].toString(), file);
  EXPECT_EQ(third["line"].toInt(), 3);
  EXPECT_EQ(third["severity"].toString(), "error");
  EXPECT_EQ(third["message"].toString(), "XIC without an operand");
  const QJsonObject last = found[9].toObject();
  EXPECT_EQ(last["line"].toInt(), 14);
  EXPECT_EQ(last["severity"].toString(), "warning");
  EXPECT_EQ(last["message"].toString(), "line after END on line 13");
  // A clean listing gives an empty array and exit code 0.
  const QString clean = scratch.Write("clean.txt", "SOR\nXIC A\nOTE B\nEOR\n");
  const Outcome none = RunRungwise({"check", "--format", "json", clean});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(none.out))
                  .array()
                  .isEmpty());
  EXPECT_EQ(RunRungwise({"check", "--format", "yaml", clean}).exit_code, 2);
}

// An export refused where it is broken is a finding in the JSON too, at its
// line and column, beside the findings of the files read; the exit code
// still says a file could not be read. (It was left out before: a reader
// of the JSON saw nothing wrong.)
TEST(CheckCommandTest, JsonTellsAnExportRefusedWhereItIsBroken) {
  const Scratch scratch;
  const QString broken = scratch.Write(
      "broken.L5K",
      "CONTROLLER P ()\nPROGRAM Main ()\nROUTINE R\nN: XIC(A)OTE(B);\n");
  const QString listing = scratch.Write("bad.txt", "SOR\nOTE\nEOR\nEND\n");
  const Outcome outcome =
      RunRungwise({"check", "--format", "json", broken, listing});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_NE(outcome.err.find(":5:1: error: the file is cut short: ROUTINE R "
                             "has no END_ROUTINE"),
            std::string::npos)
      << outcome.err;
  QJsonParseError error;
  const QJsonArray found =
      QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out), &error)
          .array();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << outcome.out;
  ASSERT_EQ(found.size(), 2) << outcome.out;
  const QJsonObject refused = found[0].toObject();
  EXPECT_EQ(refused["file"].toString(), broken);
  EXPECT_EQ(refused["line"].toInt(), 5);
  EXPECT_EQ(refused["column"].toInt(), 1);
  EXPECT_EQ(refused["severity"].toString(), "error");
  EXPECT_EQ(refused["message"].toString(),
            "the file is cut short: ROUTINE R has no END_ROUTINE");
  EXPECT_EQ(found[1].toObject()["file"].toString(), listing);
  // A file that cannot be opened has no line to tell: standard error only.
  const Outcome missing =
      RunRungwise({"check", "--format", "json", "no-such-file.L5K"});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(missing.out))
                .array()
                .size(),
            0);
}

// A rung that cannot be read is an error at its fault, and the rest of the
// export is checked as ever: here the coil driven twice around it.
TEST(CheckCommandTest, ARungThatCannotBeReadIsAnErrorAndTheRestIsChecked) {
  const Scratch scratch;
  const QString broken =
      scratch.Write("broken.L5K",
                    "CONTROLLER P ()\nPROGRAM Main ()\nROUTINE R\nN: OTE(B);\n"
                    "N: XIC(A)[OTE(B);\nN: OTE(B);\nEND_ROUTINE\nEND_PROGRAM\n"
                    "END_CONTROLLER\n");
  const Outcome text = RunRungwise({"check", broken});
  EXPECT_EQ(text.exit_code, 1);
  const std::vector<std::string> lines = text.lines();
  ASSERT_EQ(lines.size(), 2u) << text.out;
  EXPECT_EQ(lines[0], broken.toStdString() +
                          ":5:10: error: Main/R, rung 1: '[' is not closed");
  EXPECT_NE(lines[1].find(":6: warning: Main/R, rung 2: coil B is already "
                          "driven by OTE in Main/R rung 0"),
            std::string::npos)
      << lines[1];

  const Outcome json = RunRungwise({"check", "--format", "json", broken});
  EXPECT_EQ(json.exit_code, 1);
  const QJsonArray found =
      QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array();
  ASSERT_EQ(found.size(), 2) << json.out;
  const QJsonObject error = found[0].toObject();
  EXPECT_EQ(error["line"].toInt(), 5);
  EXPECT_EQ(error["column"].toInt(), 10);
  EXPECT_EQ(error["severity"].toString(), "error");
  EXPECT_EQ(error["message"].toString(), "Main/R, rung 1: '[' is not closed");
  EXPECT_EQ(error["rung"].toInt(), 1);
  EXPECT_EQ(found[1].toObject()["severity"].toString(), "warning");
}

// A program's own tags and an add-on instruction's are not the controller's:
// Run in two programs, and Out and Mem in two instructions, are coils of
// different tags. Alarm, the controller's, is driven in both programs.
TEST(CheckCommandTest, CoilsOfTagsOfDifferentScopesAreNotTheSame) {
  for (const char* name : {"scopes.L5X", "scopes.L5K"}) {
    const QString file = SourceDir() + "/tests/exports/data/" + name;
    const Outcome outcome = RunRungwise({"check", file});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    const std::vector<std::string> lines = outcome.lines();
    ASSERT_EQ(lines.size(), 1u) << outcome.out;
    EXPECT_TRUE(lines[0].ends_with(
        ": warning: Line2/Main, rung 1: coil Alarm is already driven by OTE "
        "in Line1/Main rung 1 (line 19 of the imported listing)"))
        << lines[0];
  }
}

// The controller reads tag names regardless of case: a coil written as
// Pump_Run and as PUMP_RUN is one coil driven twice in an export. A listing
// keeps its names byte for byte.
TEST(CheckCommandTest, AnExportsTagsAreOneInAnyCase) {
  const Scratch scratch;
  const QString file =
      scratch.Write("case.L5K",
                    "CONTROLLER P ()\nPROGRAM Main ()\nROUTINE R\n"
                    "N: XIC(Start)OTE(Pump_Run);\nN: XIC(Stop)OTE(PUMP_RUN);\n"
                    "END_ROUTINE\nEND_PROGRAM\nEND_CONTROLLER\n");
  const Outcome outcome = RunRungwise({"check", file});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, file.toStdString() +
                             ":5: warning: Main/R, rung 1: coil PUMP_RUN is "
                             "already driven by OTE in Main/R rung 0 (line 8 "
                             "of the imported listing)\n");
  const QString listing = scratch.Write(
      "case.txt", "SOR\nOTE Pump_Run\nEOR\nSOR\nOTE PUMP_RUN\nEOR\nEND\n");
  EXPECT_EQ(RunRungwise({"check", listing}).out, "");
}

}  // namespace
}  // namespace cli_test
