// The findings of `rungwise check` on one file, told in the terms of the file
// the user named and judged by the settings: each with its rule and level,
// whether a rung comment suppresses it, and the key by which the same
// finding is known in another version of the file.
#ifndef CLI_CHECK_FINDINGS_H_
#define CLI_CHECK_FINDINGS_H_

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check_settings.h"
#include "ladder/rules.h"

namespace cli {

struct CheckFinding {
  QString file;    // as the user named it
  int line = 1;    // of that file, from 1
  int column = 0;  // from 1; 0 where only the line is known
  ladder::Level level = ladder::Level::kWarning;
  std::string_view rule;  // identifier
  std::string message;    // the finding's own text
  std::string text;       // the text format's: with routine, rung and line
  // For an export: "Program/Routine" (empty before the first routine),
  // the rung as the export numbers it (-1 outside rungs) and the line of
  // the imported listing (from 1).
  bool from_export = false;
  std::string routine;
  int rung = -1;
  int listing_line = 0;
  bool suppressed = false;  // by a rung comment
  // Rule, routine and the text of the rung (or line) the finding is in:
  // the same in a version whose rungs moved.
  std::string key;
};

struct CheckedFile {
  bool readable = false;               // false: told on standard error
  std::vector<CheckFinding> findings;  // in line order, rules that are on
};

// Reads and checks the listing or export at `path`, printing the reader's
// warnings and any failure to read on standard error. An export refused
// where it is broken gives one finding there (rule RW013).
CheckedFile CheckFile(const QString& path, const RuleSettings& settings);

}  // namespace cli

#endif  // CLI_CHECK_FINDINGS_H_
