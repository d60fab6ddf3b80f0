// rungwise check: what would stop the drawing of each listing, and what is
// drawn but probably not meant, each finding by its rule.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cli/check_findings.h"
#include "cli/check_settings.h"
#include "cli/command.h"
#include "cli/sarif_log.h"
#include "ladder/rules.h"

namespace cli {
namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class CheckCommand : public Command {
 public:
  void Declare(QCommandLineParser& parser) override {
    parser.addPositionalArgument(
        "check",
        "Prints FILE:LINE: error: TEXT for each line that stops the drawing "
        "and FILE:LINE: warning: TEXT (or note:) for each that is likely a "
        "mistake. Exit code 1 when a finding at the --fail-on level or above "
        "remains (by default an error), 0 otherwise, 2 when a file cannot "
        "be read. With --format json, one JSON array of the findings "
        "instead, each with file, line, severity, rule and message (and for "
        "an export listing_line, routine and rung; for an export refused "
        "where it is broken, column); with --format sarif, a SARIF 2.1.0 "
        "log. A rung comment \"rungwise: ignore RW005\" (or \"ignore all\") "
        "suppresses rules on its rung; rungwise.ini or .rungwise.ini in the "
        "working folder, or --config, turns rules on or off and sets their "
        "levels ([rules] RW005 = off).",
        "check");
    parser.addPositionalArgument(
        "listings",
        "The ladder listings, L5X/L5K exports or PLCopen projects (default "
        "temp.txt).",
        "[listing...]");
    parser.addOption(format_);
    parser.addOption(fail_on_);
    parser.addOption(config_);
    parser.addOption(baseline_);
    parser.addOption(rules_);
  }

  int Run(const QCommandLineParser& parser,
          const QStringList& operands) override {
    const QString format = parser.value(format_);
    if (format != "text" && format != "json" && format != "sarif") {
      throw UsageError("--format wants text, json or sarif");
    }
    const std::optional<ladder::Level> fail_on =
        ParseFailOn(parser.value(fail_on_));
    RuleSettings settings;
    const QString config = parser.isSet(config_)
                               ? parser.value(config_)
                               : RuleSettings::FoundInWorkingFolder();
    if (!config.isEmpty()) settings.Read(config);
    if (parser.isSet(rules_)) {
      PrintRules(settings);
      return kExitOk;
    }
    const QStringList paths =
        operands.isEmpty() ? QStringList{kDefaultListing} : operands;

    // What the old version already had: its findings' keys, each as often
    // as it occurs.
    std::optional<std::map<std::string, int>> known;
    if (parser.isSet(baseline_)) {
      if (paths.size() != 1) {
        throw UsageError("--baseline compares one file with its old version");
      }
      const CheckedFile old = CheckFile(parser.value(baseline_), settings);
      if (!old.readable) return kExitUnusable;
      known = KnownFindings(old.findings);
    }

    std::vector<CheckFinding> findings;
    QStringList unreadable;
    for (const QString& path : paths) {
      CheckedFile checked = CheckFile(path, settings);
      if (!checked.readable) unreadable.append(path);
      for (CheckFinding& finding : checked.findings) {
        if (known && TakeKnown(finding, &*known)) continue;
        findings.push_back(std::move(finding));
      }
    }

    bool failed = false;
    QJsonArray found;
    std::string text;
    for (const CheckFinding& finding : findings) {
      if (finding.suppressed) continue;
      failed = failed || Fails(finding.level, fail_on);
      if (format == "json") {
        found.append(JsonFinding(finding));
      } else if (format == "text") {
        text += TextLine(finding);
      }
    }
    if (format == "json") {
      Print(stdout, QJsonDocument(found).toJson().toStdString());
    } else if (format == "sarif") {
      Print(stdout, SarifLog(findings, unreadable, settings));
    } else {
      Print(stdout, text);
    }
    if (!unreadable.isEmpty()) return kExitUnusable;
    return failed ? kExitFailed : kExitOk;
  }

 private:
  static QJsonObject JsonFinding(const CheckFinding& f) {
    QJsonObject finding;
    finding["file"] = f.file;
    finding["line"] = f.line;
    if (f.column > 0) finding["column"] = f.column;
    finding["severity"] = Utf8(ladder::LevelName(f.level));
    finding["rule"] = Utf8(f.rule);
    finding["message"] = QString::fromStdString(f.message);
    if (f.from_export) {
      finding["listing_line"] = f.listing_line;
      if (!f.routine.empty()) {
        finding["routine"] = QString::fromStdString(f.routine);
      }
      if (f.rung >= 0) finding["rung"] = f.rung;
    }
    return finding;
  }

  static void PrintRules(const RuleSettings& settings) {
    std::string out;
    for (const ladder::Rule& rule : ladder::AllRules()) {
      out += std::string(rule.id) + " " +
             std::string(ladder::LevelName(settings.LevelOf(rule.id))) +
             (settings.On(rule.id) ? "" : " (off)") + " " +
             std::string(rule.name) + ": " + std::string(rule.summary) + "\n";
    }
    Print(stdout, out);
  }

  QCommandLineOption format_{
      "format", "Output format: text (FILE:LINE: lines), json or sarif.",
      "FORMAT", "text"};
  QCommandLineOption fail_on_{
      "fail-on",
      "Exit 1 when a finding at this level or above remains: error, "
      "warning, note or never.",
      "LEVEL", "error"};
  QCommandLineOption config_{
      "config",
      "The configuration to read instead of rungwise.ini or .rungwise.ini "
      "in the working folder.",
      "FILE"};
  QCommandLineOption baseline_{
      "baseline",
      "Reports only the findings that OLD, the file's old version, does not "
      "have (by rule, routine and rung text, not by line).",
      "OLD"};
  QCommandLineOption rules_{
      "rules", "Lists every rule: identifier, level, name and what it finds."};
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() {
  return std::make_unique<CheckCommand>();
}

}  // namespace cli
