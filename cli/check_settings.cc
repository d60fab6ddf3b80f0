#include "cli/check_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "cli/command.h"

namespace cli {
namespace {

std::optional<ladder::Level> LevelNamed(const QString& word) {
  if (word == "error") return ladder::Level::kError;
  if (word == "warning") return ladder::Level::kWarning;
  if (word == "note") return ladder::Level::kNote;
  return std::nullopt;
}

}  // namespace

void RuleSettings::Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw UsageError("cannot read the configuration " + path.toStdString() +
                     ": " + file.errorString().toStdString());
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  QString section;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const auto fail = [&](const std::string& why) {
      throw UsageError(path.toStdString() + ":" + std::to_string(n + 1) + ": " +
                       why);
    };
    QString line = lines[n];
    const qsizetype comment = line.indexOf(QRegularExpression("[#;]"));
    if (comment >= 0) line.truncate(comment);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith('[')) {
      if (!line.endsWith(']')) fail("a section's name ends with ']'");
      section = line.mid(1, line.size() - 2).trimmed().toLower();
      if (section != "rules") {
        fail("unknown section [" + section.toStdString() +
             "]; the configuration has [rules]");
      }
      continue;
    }
    if (section != "rules") fail("a setting outside the [rules] section");
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) fail("a setting is written RULE = VALUE");
    const std::string key = line.left(equals).trimmed().toStdString();
    const QString value = line.mid(equals + 1).trimmed().toLower();
    const ladder::Rule* rule = ladder::FindRule(key);
    if (rule == nullptr) fail("no rule " + key);
    Setting& setting = settings_[std::string(rule->id)];
    if (value == "on" || value == "off") {
      setting.on = value == "on";
    } else if (const std::optional<ladder::Level> level = LevelNamed(value)) {
      setting.on = true;
      setting.level = level;
    } else {
      fail("a rule is set to on, off, error, warning or note, not \"" +
           value.toStdString() + "\"");
    }
  }
}

QString RuleSettings::FoundInWorkingFolder() {
  for (const char* name : {"rungwise.ini", ".rungwise.ini"}) {
    if (QFileInfo(QDir::current(), name).isFile()) return name;
  }
  return {};
}

bool RuleSettings::On(std::string_view id) const {
  const auto setting = settings_.find(id);
  if (setting != settings_.end() && setting->second.on) {
    return *setting->second.on;
  }
  const ladder::Rule* rule = ladder::FindRule(id);
  return rule == nullptr || rule->on;
}

ladder::Level RuleSettings::LevelOf(std::string_view id) const {
  const auto setting = settings_.find(id);
  if (setting != settings_.end() && setting->second.level) {
    return *setting->second.level;
  }
  const ladder::Rule* rule = ladder::FindRule(id);
  return rule == nullptr ? ladder::Level::kWarning : rule->level;
}

std::optional<ladder::Level> ParseFailOn(const QString& value) {
  if (value == "never") return std::nullopt;
  if (const std::optional<ladder::Level> level = LevelNamed(value)) {
    return level;
  }
  throw UsageError("--fail-on wants error, warning, note or never");
}

bool Fails(ladder::Level level, std::optional<ladder::Level> threshold) {
  // Levels are declared most severe first.
  return threshold && static_cast<int>(level) <= static_cast<int>(*threshold);
}

}  // namespace cli
