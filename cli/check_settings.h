// Which rules the check applies and at what level: the rules' own defaults,
// then a configuration file ("rungwise.ini" or ".rungwise.ini" in the working
// folder, or the one --config names), and the level a finding fails at.
#ifndef CLI_CHECK_SETTINGS_H_
#define CLI_CHECK_SETTINGS_H_

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ladder/rules.h"

namespace cli {

class RuleSettings {
 public:
  // Each rule as AllRules() gives it.
  RuleSettings() = default;

  // Reads a configuration: a [rules] section of lines "RW005 = off", each
  // rule by its identifier or name, set to on, off, error, warning or note
  // (a level turns the rule on); '#' and ';' start comments. Throws
  // UsageError naming FILE:LINE for anything else.
  void Read(const QString& path);
  // The configuration the working folder holds, if any: rungwise.ini, else
  // .rungwise.ini. Returns its path, or empty.
  static QString FoundInWorkingFolder();

  // Whether rule `id` is applied, and its level.
  bool On(std::string_view id) const;
  ladder::Level LevelOf(std::string_view id) const;

 private:
  struct Setting {
    std::optional<bool> on;
    std::optional<ladder::Level> level;
  };
  std::map<std::string, Setting, std::less<>> settings_;  // by identifier
};

// The level from which a remaining finding fails the check (exit 1), or
// none for "never". Parses "error", "warning", "note" or "never"; throws
// UsageError otherwise.
std::optional<ladder::Level> ParseFailOn(const QString& value);

// Whether a finding at `level` fails at `threshold`.
bool Fails(ladder::Level level, std::optional<ladder::Level> threshold);

}  // namespace cli

#endif  // CLI_CHECK_SETTINGS_H_
