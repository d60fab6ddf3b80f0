#include "cli/sarif_log.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "ladder/rules.h"

namespace cli {
namespace {

constexpr char kSchema[] = "https://json.schemastore.org/sarif-2.1.0.json";
constexpr char kSourceRoot[] = "SRCROOT";

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString LevelText(ladder::Level level) {
  return Utf8(ladder::LevelName(level));
}

// A path as a URI reference: relative to the working folder when it lies in
// it, each segment percent-encoded; else an absolute file URI.
QJsonObject ArtifactLocation(const QString& file) {
  const QString absolute = QFileInfo(file).absoluteFilePath();
  const QString relative = QDir::current().relativeFilePath(absolute);
  if (relative.startsWith("../") || QDir::isAbsolutePath(relative)) {
    return {{"uri",
             QString::fromLatin1(QUrl::fromLocalFile(absolute).toEncoded())}};
  }
  QStringList segments = relative.split('/');
  for (QString& segment : segments) {
    segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
  }
  return {{"uri", segments.join('/')}, {"uriBaseId", kSourceRoot}};
}

QJsonObject Message(const std::string& text) {
  return {{"text", QString::fromStdString(text)}};
}

QJsonArray Rules(const RuleSettings& settings) {
  QJsonArray rules;
  for (const ladder::Rule& rule : ladder::AllRules()) {
    rules.append(QJsonObject{
        {"id", Utf8(rule.id)},
        {"name", Utf8(rule.name)},
        {"shortDescription", QJsonObject{{"text", Utf8(rule.summary)}}},
        {"fullDescription",
         QJsonObject{{"text", Utf8(rule.summary) + " " + Utf8(rule.help)}}},
        {"help", QJsonObject{{"text", Utf8(rule.help)}}},
        {"defaultConfiguration",
         QJsonObject{{"level", LevelText(settings.LevelOf(rule.id))},
                     {"enabled", settings.On(rule.id)}}},
    });
  }
  return rules;
}

int RuleIndex(std::string_view id) {
  int index = 0;
  for (const ladder::Rule& rule : ladder::AllRules()) {
    if (rule.id == id) return index;
    ++index;
  }
  return -1;
}

QJsonObject Result(const CheckFinding& finding) {
  QJsonObject region{{"startLine", finding.line}};
  region["startColumn"] = finding.column > 0 ? finding.column : 1;
  QJsonObject location{
      {"physicalLocation",
       QJsonObject{{"artifactLocation", ArtifactLocation(finding.file)},
                   {"region", region}}}};
  QJsonObject properties;
  if (finding.from_export) {
    if (!finding.routine.empty()) {
      const QString routine = QString::fromStdString(finding.routine);
      QJsonObject logical{{"fullyQualifiedName", routine},
                          {"name", routine.section('/', -1)},
                          {"kind", "function"}};
      location["logicalLocations"] = QJsonArray{logical};
      properties["routine"] = routine;
    }
    if (finding.rung >= 0) properties["rung"] = finding.rung;
    properties["listingLine"] = finding.listing_line;
  }
  QJsonObject result{
      {"ruleId", Utf8(finding.rule)},
      {"ruleIndex", RuleIndex(finding.rule)},
      {"level", LevelText(finding.level)},
      {"message", Message(finding.message)},
      {"locations", QJsonArray{location}},
      // The same finding in another version of the file: rule, routine and
      // the rung's text, not the line.
      {"partialFingerprints",
       QJsonObject{
           {"rungwiseFinding/v1",
            QString::fromLatin1(
                QCryptographicHash::hash(QByteArray::fromStdString(finding.key),
                                         QCryptographicHash::Sha256)
                    .toHex())}}},
  };
  if (finding.rung >= 0 && !finding.routine.empty()) {
    result["message"] = Message(finding.message + " (" + finding.routine +
                                " rung " + std::to_string(finding.rung) + ")");
  }
  if (!properties.isEmpty()) result["properties"] = properties;
  if (finding.suppressed) {
    result["suppressions"] = QJsonArray{
        QJsonObject{{"kind", "inSource"},
                    {"justification",
                     "a rung comment \"rungwise: ignore\" names the rule"}}};
  }
  return result;
}

}  // namespace

std::string SarifLog(const std::vector<CheckFinding>& findings,
                     const QStringList& unreadable,
                     const RuleSettings& settings) {
  QJsonArray results;
  for (const CheckFinding& finding : findings) results.append(Result(finding));
  QJsonArray notifications;
  for (const QString& file : unreadable) {
    notifications.append(QJsonObject{
        {"level", "error"},
        {"message", QJsonObject{{"text", "cannot read " + file}}},
        {"locations",
         QJsonArray{QJsonObject{
             {"physicalLocation",
              QJsonObject{{"artifactLocation", ArtifactLocation(file)}}}}}},
    });
  }
  const QJsonObject driver{
      {"name", QCoreApplication::applicationName()},
      {"version", QCoreApplication::applicationVersion()},
      {"rules", Rules(settings)},
  };
  QJsonObject invocation{{"executionSuccessful", unreadable.isEmpty()}};
  if (!notifications.isEmpty()) {
    invocation["toolExecutionNotifications"] = notifications;
  }
  const QJsonObject run{
      {"tool", QJsonObject{{"driver", driver}}},
      {"originalUriBaseIds",
       QJsonObject{
           {kSourceRoot, QJsonObject{{"uri", QString::fromLatin1(
                                                 QUrl::fromLocalFile(
                                                     QDir::currentPath() + "/")
                                                     .toEncoded())}}}}},
      {"invocations", QJsonArray{invocation}},
      {"columnKind", "unicodeCodePoints"},
      {"results", results},
  };
  const QJsonObject log{
      {"$schema", kSchema},
      {"version", "2.1.0"},
      {"runs", QJsonArray{run}},
  };
  // Compact: a log of many results is read by tools, and indenting it
  // would take more memory than the findings themselves.
  return QJsonDocument(log).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

}  // namespace cli
