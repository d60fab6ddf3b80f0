// The check's findings as a SARIF 2.1.0 log, the format code-scanning
// services read: the tool with every rule, then each result with its rule,
// level, message and place (the file relative to the working folder, the
// line and column, and for an export the routine and rung).
#ifndef CLI_SARIF_LOG_H_
#define CLI_SARIF_LOG_H_

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "cli/check_findings.h"
#include "cli/check_settings.h"

namespace cli {

// `findings` in order; `unreadable` names the files that could not be read
// at all (told as the run's notifications). Suppressed findings are listed
// as suppressed in the source.
std::string SarifLog(const std::vector<CheckFinding>& findings,
                     const QStringList& unreadable,
                     const RuleSettings& settings);

}  // namespace cli

#endif  // CLI_SARIF_LOG_H_
