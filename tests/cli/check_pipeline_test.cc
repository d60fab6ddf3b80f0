// rungwise check as a pipeline uses it: rule identifiers, SARIF validated by
// a real JSON Schema validator against the published SARIF 2.1.0 schema, the
// failure threshold, suppressions in rung comments, the configuration file
// and findings new against a baseline.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

QJsonArray JsonArray(const std::string& text) {
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return document.array();
}

QJsonObject JsonObject(const std::string& text) {
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return document.object();
}

// The rule identifiers of a JSON array of findings, in order.
std::vector<std::string> Rules(const QJsonArray& found) {
  std::vector<std::string> rules;
  for (const QJsonValue& finding : found) {
    rules.push_back(finding.toObject()["rule"].toString().toStdString());
  }
  return rules;
}

// An export of two routines: a coil driven twice (RW005) in Drain, whose
// rung comment is `comment`.
std::string TwoRoutines(const std::string& comment) {
  return "CONTROLLER Plant ()\n"
         "PROGRAM MainProgram (MainRoutineName := \"Fill\")\n"
         "ROUTINE Fill\n"
         "N: XIC(Start)OTE(Pump);\n"
         "N: JSR(Drain,0);\n"
         "END_ROUTINE\n"
         "ROUTINE Drain\n" +
         (comment.empty() ? "" : "RC: \"" + comment + "\";\n") +
         "N: XIC(Drain_Request)OTE(Pump);\n"
         "N: XIC(Drain_Request)XIC(Stop)OTE(Pump);\n"
         "END_ROUTINE\n"
         "END_PROGRAM\n"
         "END_CONTROLLER\n";
}

// Each finding of the old one-of-each listing has its identifier.
TEST(CheckPipelineTest, EveryFindingNamesItsRule) {
  const Scratch scratch;
  const QString file = scratch.Write(
      "bad.txt",
      "XIC I9.9\nSOR\nXIC\nBND\nNXB\nSOR\nOTE Q0.0\nxic I0.0\nBST\n"
      "OTE Q0.0\nEOR\nEOR\nEND\nXIC I0.1\n");
  const Outcome outcome = RunRungwise({"check", "--format", "json", file});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(
      Rules(JsonArray(outcome.out)),
      (std::vector<std::string>{"RW007", "RW003", "RW001", "RW002", "RW002",
                                "RW009", "RW004", "RW005", "RW006", "RW008"}));
  struct Case {
    const char* name;
    std::string bytes;
    std::string first_rule;
  };
  for (const Case& c : std::vector<Case>{
           {"spaced.txt", "SOR\nXIC Arr[ 0 ]\nOTE A\nEOR\n", "RW010"},
           {"mark.txt", "\xEF\xBB\xBF//COMM x\n", "RW012"},
           {"wide.txt", std::string("S\0O\0R\0\n\0", 8), "RW011"}}) {
    SCOPED_TRACE(c.name);
    const QString file = scratch.Write(c.name, c.bytes);
    const std::vector<std::string> rules =
        Rules(JsonArray(RunRungwise({"check", "--format", "json", file}).out));
    ASSERT_FALSE(rules.empty());
    EXPECT_EQ(rules[0], c.first_rule);
  }
}

TEST(CheckPipelineTest, ListsTheRules) {
  const Outcome outcome = RunRungwise({"check", "--rules"});
  EXPECT_EQ(outcome.exit_code, 0);
  const std::vector<std::string> lines = outcome.lines();
  ASSERT_GE(lines.size(), 26u);
  EXPECT_EQ(lines[4],
            "RW005 warning coil-driven-twice: A bit written by OTE in two "
            "places.");
  EXPECT_TRUE(lines[24].starts_with("RW025 note (off) tag-without-description"))
      << lines[24];
  // A configuration's levels are the ones listed.
  const Scratch scratch;
  const QString config = scratch.Write("c.ini", "[rules]\nRW005 = off\n");
  EXPECT_TRUE(RunRungwise({"check", "--rules", "--config", config})
                  .lines()[4]
                  .starts_with("RW005 warning (off) coil-driven-twice"));
}

// --fail-on decides exit 1 on what remains; 2 stays "could not read".
TEST(CheckPipelineTest, ExitsByTheThreshold) {
  const Scratch scratch;
  const QString clean = scratch.Write("clean.txt", "SOR\nXIC A\nOTE B\nEOR\n");
  const QString warned = scratch.Write("warned.txt", "SOR\nXIC A\nEND\n");
  const QString bad = scratch.Write("bad.txt", "SOR\nOTE\nEOR\n");
  // RW003 lowered to a note by a configuration.
  const QString noted = scratch.Write("noted.txt", "SOR\nXIC A\nEND\n");
  const QString config = scratch.Write("note.ini", "[rules]\nRW003 = note\n");
  const QString missing = scratch.Path("missing.txt");
  struct Case {
    QString file;
    QString fail_on;  // empty: the default
    int exit_code;
  };
  const std::vector<Case> cases = {
      {clean, "", 0},       {clean, "note", 0},     {warned, "", 0},
      {warned, "error", 0}, {warned, "warning", 1}, {warned, "note", 1},
      {warned, "never", 0}, {bad, "", 1},           {bad, "warning", 1},
      {bad, "never", 0},    {missing, "never", 2},  {missing, "", 2},
  };
  for (const Case& c : cases) {
    QStringList arguments{"check", c.file};
    if (!c.fail_on.isEmpty()) arguments << "--fail-on" << c.fail_on;
    SCOPED_TRACE(arguments.join(' ').toStdString());
    EXPECT_EQ(RunRungwise(arguments).exit_code, c.exit_code);
  }
  for (const auto& [fail_on, exit_code] : std::vector<std::pair<QString, int>>{
           {"warning", 0}, {"note", 1}, {"error", 0}}) {
    SCOPED_TRACE(fail_on.toStdString());
    const Outcome outcome =
        RunRungwise({"check", noted, "--config", config, "--fail-on", fail_on});
    EXPECT_EQ(outcome.exit_code, exit_code);
    EXPECT_EQ(outcome.out,
              noted.toStdString() +
                  ":1: note: rung has no EOR before END on line 3\n");
  }
  EXPECT_EQ(RunRungwise({"check", clean, "--fail-on", "sometimes"}).exit_code,
            2);
}

// A rung comment line silences the rules it names on its rung alone.
TEST(CheckPipelineTest, RungCommentsSuppressRulesOnTheirRung) {
  const Scratch scratch;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rules;  // what remains, in order
  };
  const std::vector<Case> cases = {
      {"none.L5K", TwoRoutines(""), {"RW005", "RW005"}},
      // The comment stands above the first rung of Drain only.
      {"one.L5K", TwoRoutines("rungwise: ignore RW005"), {"RW005"}},
      {"all.L5K", TwoRoutines("Drain valve$Nrungwise: IGNORE all"), {"RW005"}},
      {"list.L5K",
       TwoRoutines("rungwise: ignore RW007, RW005 (judged)"),
       {"RW005"}},
      {"other.L5K", TwoRoutines("rungwise: ignore RW014"), {"RW005", "RW005"}},
      {"listing.txt",
       "SOR\nOTE A\nEOR\n//LINE \"rungwise: ignore RW005\"\nSOR\nOTE A\nEOR\n"
       "SOR\nOTE A\nEOR\n",
       {"RW005"}},
      {"outside.txt",
       "//LINE \"rungwise: ignore all\"\nSOR\nOTE A\nEOR\nXIC B\n",
       {"RW007"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = scratch.Write(c.name, c.bytes);
    const Outcome outcome = RunRungwise({"check", "--format", "json", file});
    EXPECT_EQ(Rules(JsonArray(outcome.out)), c.rules) << outcome.err;
  }
  // In the SARIF log the suppressed finding is there, marked.
  const QString file = scratch.Path("one.L5K");
  const QJsonObject log =
      JsonObject(RunRungwise({"check", "--format", "sarif", file}).out);
  const QJsonArray results = log["runs"][0]["results"].toArray();
  ASSERT_EQ(results.size(), 2);
  EXPECT_EQ(results[0]["suppressions"][0]["kind"].toString(), "inSource");
  EXPECT_FALSE(results[1].toObject().contains("suppressions"));
}

// rungwise.ini, else .rungwise.ini, in the working folder, or --config.
TEST(CheckPipelineTest, AConfigurationTurnsRulesOffAndSetsLevels) {
  const Scratch scratch;
  scratch.Write("plant.L5K", TwoRoutines(""));
  const auto rules_and_levels = [&](const QStringList& extra) {
    const Outcome outcome = RunRungwise(
        QStringList{"check", "--format", "json", "plant.L5K"} + extra,
        scratch.dir());
    std::vector<std::string> seen;
    for (const QJsonValue& f : JsonArray(outcome.out)) {
      seen.push_back(f["rule"].toString().toStdString() + " " +
                     f["severity"].toString().toStdString());
    }
    return std::make_pair(outcome.exit_code, seen);
  };
  EXPECT_EQ(rules_and_levels({}),
            std::make_pair(
                0, std::vector<std::string>{"RW005 warning", "RW005 warning"}));
  scratch.Write(".rungwise.ini", "[rules]\ncoil-driven-twice = error\n");
  EXPECT_EQ(rules_and_levels({}),
            std::make_pair(
                1, std::vector<std::string>{"RW005 error", "RW005 error"}));
  // rungwise.ini is read before .rungwise.ini.
  scratch.Write("rungwise.ini",
                "# plant rules\n[Rules]\n  rw005 = off ; judged\n");
  EXPECT_EQ(rules_and_levels({}),
            std::make_pair(0, std::vector<std::string>{}));
  const QString own = scratch.Write("own.ini", "[rules]\nRW005 = note\n");
  EXPECT_EQ(
      rules_and_levels({"--config", own}),
      std::make_pair(0, std::vector<std::string>{"RW005 note", "RW005 note"}));
  struct Bad {
    const char* text;
    const char* message;
  };
  for (const Bad& bad : std::vector<Bad>{
           {"[rules]\nRW999 = off\n", "bad.ini:2: no rule RW999"},
           {"RW005 = off\n", "bad.ini:1: a setting outside the [rules]"},
           {"[rules]\nRW005 = maybe\n", "bad.ini:2: a rule is set to on"},
           {"[checks]\n", "bad.ini:1: unknown section [checks]"}}) {
    SCOPED_TRACE(bad.text);
    const QString config = scratch.Write("bad.ini", bad.text);
    const Outcome outcome = RunRungwise(
        {"check", "plant.L5K", "--config", "bad.ini"}, scratch.dir());
    EXPECT_EQ(outcome.exit_code, 2);
    EXPECT_NE(outcome.err.find(bad.message), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(
      RunRungwise({"check", "plant.L5K", "--config", "none.ini"}, scratch.dir())
          .exit_code,
      2);
}

// Only what a change brought in: findings matched by rule, routine and the
// rung's text, so moved rungs bring in nothing.
TEST(CheckPipelineTest, ABaselineLeavesOnlyNewFindings) {
  const Scratch scratch;
  const std::string head =
      "CONTROLLER Plant ()\nPROGRAM Main (MainRoutineName := \"R\")\n"
      "ROUTINE R\n";
  const std::string tail = "END_ROUTINE\nEND_PROGRAM\nEND_CONTROLLER\n";
  const std::string a = "N: XIC(Start)OTE(Pump);\n";
  const std::string b = "N: XIC(Auto)OTE(Pump);\n";  // drives Pump again
  const std::string c = "N: XIC(Pump)OTE(Lamp);\n";
  const std::string d = "N: XIC(Test)OTE(Lamp);\n";  // drives Lamp again
  const QString old = scratch.Write("old.L5K", head + a + b + c + tail);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages;
    int exit_code;  // at --fail-on warning
  };
  const std::vector<Case> cases = {
      {"same.L5K", head + a + b + c + tail, {}, 0},
      // Rungs moved, and a comment added: the same finding.
      {"moved.L5K", head + c + "RC: \"Auto\";\n" + a + b + tail, {}, 0},
      {"added.L5K",
       head + a + b + c + d + tail,
       {"coil Lamp is already driven by OTE in Main/R rung 2"},
       1},
      {"fixed.L5K", head + a + c + tail, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = scratch.Write(c.name, c.bytes);
    const Outcome outcome =
        RunRungwise({"check", file, "--baseline", old, "--format", "json",
                     "--fail-on", "warning"});
    EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.err;
    std::vector<std::string> messages;
    for (const QJsonValue& f : JsonArray(outcome.out)) {
      messages.push_back(f["message"].toString().toStdString());
    }
    EXPECT_EQ(messages, c.messages);
  }
  // Against itself nothing is new; the same file without one, it fails.
  EXPECT_EQ(RunRungwise({"check", old, "--fail-on", "warning"}).exit_code, 1);
  EXPECT_EQ(
      RunRungwise({"check", old, "--baseline", scratch.Path("none")}).exit_code,
      2);
  EXPECT_EQ(RunRungwise({"check", old, old, "--baseline", old}).exit_code, 2);
}

// The SARIF log validates against the published SARIF 2.1.0 schema, with a
// real validator, and says what a code-scanning service shows.
TEST(CheckPipelineTest, SarifValidatesAndPlacesEachResult) {
  const QString tools = QStringLiteral(RUNGWISE_TOOLS_DIR);
  const Outcome installed =
      RunProgram("bash", {SourceDir() + "/scripts/test-tools.sh", tools},
                 SourceDir(), "test-tools.sh");
  ASSERT_EQ(installed.exit_code, 0) << installed.err;

  const Scratch scratch;
  QDir(scratch.dir()).mkpath("plc/line 1");
  scratch.Write("plc/line 1/plant.L5K", TwoRoutines("rungwise: ignore RW005"));
  scratch.Write("plc/bad.txt",
                "XIC I9.9\nSOR\nXIC\nBND\nSOR\nxic I0.0\nBST\nEOR\nEND\nX\n");
  scratch.Write("plc/broken.L5K",
                "CONTROLLER P ()\nPROGRAM Main ()\nROUTINE R\n"
                "N: XIC(A)[OTE(B);\nEND_ROUTINE\nEND_PROGRAM\n"
                "END_CONTROLLER\n");
  scratch.Write("plc/cut.L5K",
                "CONTROLLER P ()\nPROGRAM Main ()\nROUTINE R\n"
                "N: XIC(A)OTE(B);\n");
  scratch.Write("plc/clean.txt", "SOR\nXIC A\nOTE B\nEOR\n");
  struct Case {
    const char* name;
    QStringList files;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"export.sarif", {"plc/line 1/plant.L5K"}, 0},
      {"listing.sarif", {"plc/bad.txt"}, 1},
      {"clean.sarif", {"plc/clean.txt"}, 0},
      {"refused.sarif", {"plc/cut.L5K", "plc/missing.txt"}, 2},
      {"rung.sarif", {"plc/broken.L5K"}, 1},
  };
  QStringList logs;
  for (const Case& c : cases) {
    const Outcome outcome = RunRungwise(
        QStringList{"check", "--format", "sarif"} + c.files, scratch.dir());
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.name;
    logs << scratch.Write(c.name, outcome.out);
  }
  const Outcome valid =
      RunProgram("node", QStringList{tools + "/validate_sarif.js"} + logs,
                 scratch.dir(), "validate_sarif.js");
  EXPECT_EQ(valid.exit_code, 0) << valid.out << valid.err;

  // The validator is no rubber stamp: a log with a wrong level is refused.
  QJsonObject broken = JsonObject(
      RunRungwise({"check", "--format", "sarif", "plc/bad.txt"}, scratch.dir())
          .out);
  QJsonArray runs = broken["runs"].toArray();
  QJsonObject run = runs[0].toObject();
  QJsonArray results = run["results"].toArray();
  QJsonObject first = results[0].toObject();
  first["level"] = "severe";
  results[0] = first;
  run["results"] = results;
  runs[0] = run;
  broken["runs"] = runs;
  const QString wrong = scratch.Write(
      "wrong.sarif", QJsonDocument(broken).toJson().toStdString());
  EXPECT_EQ(RunProgram("node", {tools + "/validate_sarif.js", wrong},
                       scratch.dir(), "validate_sarif.js")
                .exit_code,
            1);

  // What the export's log says.
  QFile file(logs[0]);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject log = JsonObject(file.readAll().toStdString());
  EXPECT_EQ(log["version"].toString(), "2.1.0");
  const QJsonObject driver = log["runs"][0]["tool"]["driver"].toObject();
  EXPECT_EQ(driver["name"].toString(), "rungwise");
  const QJsonArray rules = driver["rules"].toArray();
  ASSERT_GE(rules.size(), 25);
  const QJsonObject coil = rules[4].toObject();
  EXPECT_EQ(coil["id"].toString(), "RW005");
  EXPECT_EQ(coil["name"].toString(), "coil-driven-twice");
  EXPECT_FALSE(coil["help"]["text"].toString().isEmpty());
  EXPECT_EQ(coil["defaultConfiguration"]["level"].toString(), "warning");
  const QJsonArray found = log["runs"][0]["results"].toArray();
  ASSERT_EQ(found.size(), 2);
  const QJsonObject second = found[1].toObject();
  EXPECT_EQ(second["ruleId"].toString(), "RW005");
  EXPECT_EQ(second["ruleIndex"].toInt(), 4);
  EXPECT_EQ(second["level"].toString(), "warning");
  const QJsonObject place = second["locations"][0].toObject();
  EXPECT_EQ(place["physicalLocation"]["artifactLocation"]["uri"].toString(),
            "plc/line%201/plant.L5K");
  EXPECT_EQ(place["physicalLocation"]["region"]["startLine"].toInt(), 10);
  EXPECT_EQ(place["logicalLocations"][0]["fullyQualifiedName"].toString(),
            "MainProgram/Drain");
  EXPECT_EQ(second["properties"]["rung"].toInt(), 1);
  EXPECT_TRUE(second["message"]["text"].toString().startsWith(
      "coil Pump is already driven by OTE in MainProgram/Fill rung 0"));

  // The refused export is a result at its line and column; the missing file
  // a notification of a run that did not succeed. A broken rung is an error
  // of its own, at its column.
  const auto read_log = [&](const QString& path) {
    QFile log(path);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    return JsonObject(log.readAll().toStdString())["runs"][0].toObject();
  };
  const QJsonObject refused = read_log(logs[3]);
  EXPECT_EQ(refused["results"][0]["ruleId"].toString(), "RW013");
  EXPECT_EQ(refused["results"][0]["locations"][0]["physicalLocation"]["region"]
                   ["startLine"]
                       .toInt(),
            5);
  EXPECT_FALSE(refused["invocations"][0]["executionSuccessful"].toBool());
  EXPECT_EQ(
      refused["invocations"][0]["toolExecutionNotifications"].toArray().size(),
      2);
  const QJsonObject rung = read_log(logs[4]);
  EXPECT_EQ(rung["results"][0]["ruleId"].toString(), "RW014");
  EXPECT_EQ(rung["results"][0]["level"].toString(), "error");
  EXPECT_EQ(rung["results"][0]["locations"][0]["physicalLocation"]["region"]
                ["startColumn"]
                    .toInt(),
            10);
  EXPECT_TRUE(rung["invocations"][0]["executionSuccessful"].toBool());
}

}  // namespace
}  // namespace cli_test
