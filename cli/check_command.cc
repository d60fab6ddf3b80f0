// rungwise check: what would stop the drawing of each listing, and what is
// drawn but probably not meant.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/findings.h"
#include "exports/tag_scope.h"
#include "ladder/check.h"

namespace cli {
namespace {

class CheckCommand : public Command {
 public:
  void Declare(QCommandLineParser& parser) override {
    parser.addPositionalArgument(
        "check",
        "Prints FILE:LINE: error: TEXT for each line that stops the drawing "
        "and FILE:LINE: warning: TEXT for each that is likely a mistake. "
        "Exit code 0 without errors, 1 with errors, 2 when a file cannot "
        "be read. With --format json, one JSON array of the findings "
        "instead, each with file, line, severity and message (and for an "
        "export listing_line, routine and rung; for an export refused "
        "where it is broken, column).",
        "check");
    parser.addPositionalArgument(
        "listings",
        "The ladder listings or L5X/L5K exports (default temp.txt).",
        "[listing...]");
    parser.addOption(format_);
  }

  int Run(const QCommandLineParser& parser,
          const QStringList& operands) override {
    const QString format = parser.value(format_);
    if (format != "text" && format != "json") {
      throw UsageError("--format wants text or json");
    }
    const bool json = format == "json";
    QJsonArray found;
    const QStringList paths =
        operands.isEmpty() ? QStringList{kDefaultListing} : operands;
    bool unreadable = false;
    bool errors = false;
    for (const QString& path : paths) {
      std::optional<exports::ReadError> refused;
      // A rung that cannot be read is an error of its own; the check goes
      // on over the rest.
      const std::optional<exports::Program> program =
          LoadProgramOrComplain(path, &refused, exports::BrokenRungs::kShow);
      if (!program) {
        unreadable = true;
        // An export refused where it is broken is a finding there too.
        if (json && refused) {
          found.append(QJsonObject{
              {"file", path},
              {"line", refused->line()},
              {"column", refused->column()},
              {"severity", "error"},
              {"message", QString::fromStdString(refused->text())}});
        }
        continue;
      }
      const ladder::Listing listing = exports::ListingOf(*program);
      const std::string file = path.toStdString();
      for (const exports::BrokenRung& rung : program->broken_rungs) {
        errors = true;
        if (json) {
          found.append(
              QJsonObject{{"file", path},
                          {"line", rung.file_line},
                          {"column", rung.file_column},
                          {"severity", "error"},
                          {"message", QString::fromStdString(rung.text)},
                          {"listing_line", rung.line + 1},
                          {"rung", rung.number}});
        } else {
          Print(stdout, rung.message + "\n");
        }
      }
      for (const ladder::Diagnostic& d :
           ladder::CheckListing(listing, exports::TagScopeOf(*program))) {
        const bool error = d.severity == ladder::Diagnostic::Severity::kError;
        errors = errors || error;
        if (json) {
          found.append(JsonFinding(file, *program, d));
        } else {
          Print(stdout, Place(file, *program, d.line) + ": " +
                            SeverityName(d.severity) + ": " +
                            Text(*program, d) + "\n");
        }
      }
    }
    if (json) {
      Print(stdout, QJsonDocument(found).toJson().toStdString());
    }
    if (unreadable) return kExitUnusable;
    return errors ? kExitFailed : kExitOk;
  }

 private:
  static QJsonObject JsonFinding(const std::string& file,
                                 const exports::Program& program,
                                 const ladder::Diagnostic& d) {
    QJsonObject finding;
    finding["file"] = QString::fromStdString(file);
    finding["line"] = FileLine(program, d.line);
    finding["severity"] = SeverityName(d.severity);
    finding["message"] = QString::fromStdString(Message(program, d));
    if (program.format != exports::Format::kListing) {
      finding["listing_line"] = d.line + 1;
      if (const exports::RoutineOrigin* routine =
              program.RoutineOfLine(d.line)) {
        finding["routine"] = QString::fromStdString(routine->Name());
      }
      if (const exports::RungOrigin* rung = program.RungOfLine(d.line)) {
        finding["rung"] = rung->number;
      }
    }
    return finding;
  }

  QCommandLineOption format_{"format",
                             "Output format: text (FILE:LINE: lines) or json.",
                             "FORMAT", "text"};
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() {
  return std::make_unique<CheckCommand>();
}

}  // namespace cli
