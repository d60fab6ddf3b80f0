// The findings of `rungwise check` on one file, told in the terms of the file
// the user named and judged by the settings: each with its rule and level,
// whether a rung comment suppresses it, and the key by which the same
// finding is known in another version of the file.
#ifndef CLI_CHECK_FINDINGS_H_
#define CLI_CHECK_FINDINGS_H_

#include <QString>
#include <map>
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

// The keys of `old`'s findings, each as often as it occurs: what a baseline
// already has.
std::map<std::string, int> KnownFindings(const std::vector<CheckFinding>& old);
// Whether `finding` is one of `known` (and takes it off, so that a finding
// found twice where the baseline has it once is new once).
bool TakeKnown(const CheckFinding& finding, std::map<std::string, int>* known);

// The text format's line of a finding: FILE:LINE[:COLUMN]: LEVEL: TEXT;
// empty for one told on standard error already.
std::string TextLine(const CheckFinding& finding);

}  // namespace cli

#endif  // CLI_CHECK_FINDINGS_H_
