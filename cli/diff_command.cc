// rungwise diff: which rungs changed between two versions of a program, as
// text, JSON or a picture of the changed rungs.
#include <QCommandLineOption>
#include <QFile>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cli/command.h"
#include "cli/diff_picture.h"
#include "cli/output_file.h"
#include "compare/diff.h"
#include "compare/report.h"
#include "compare/version.h"
#include "ladder/error.h"

namespace cli {
namespace {

class DiffCommand : public Command {
 public:
  void Declare(QCommandLineParser& parser) override {
    parser.addPositionalArgument(
        "diff",
        "Compares two versions of a program, listings or L5X/L5K exports in "
        "any mix: routines by name, rungs by their instructions. Prints each "
        "rung that was added, removed or changed with its routine, its rung "
        "numbers in OLD and NEW and the instructions that differ; with "
        "--output, draws the changed rungs instead. Exit code 0 when the "
        "programs are the same, 1 when they differ, 2 on trouble.",
        "diff");
    parser.addPositionalArgument("old", "The old version.", "OLD");
    parser.addPositionalArgument("new", "The new version.", "NEW");
    parser.addOption(format_);
    parser.addOption(output_);
  }

  int Run(const QCommandLineParser& parser,
          const QStringList& operands) override {
    if (operands.size() != 2) throw UsageError("diff takes OLD and NEW");
    const QString format = parser.value(format_);
    if (format != "text" && format != "json") {
      throw UsageError("--format wants text or json");
    }
    if (parser.isSet(output_) && parser.value(output_).isEmpty()) {
      throw UsageError("--output wants a file name");
    }
    if (parser.isSet(output_)) {
      if (const std::optional<std::string> refused =
              ReplacesInput(parser.value(output_), operands)) {
        Complain(*refused);
        return kExitUnusable;
      }
    }
    // Both are read at once; what reading them says is told in order, and
    // nothing of the new one when the old one cannot be read.
    const compare::VersionsRead read =
        compare::ReadVersions(QFile::encodeName(operands[0]).toStdString(),
                              QFile::encodeName(operands[1]).toStdString());
    for (const compare::VersionRead* version :
         {&read.old_read, &read.new_read}) {
      if (version->error) {
        ComplainAboutRead(version->error);
        return kExitUnusable;
      }
      PrintWarnings(version->version->program());
    }
    const compare::Version* const old_version = &*read.old_read.version;
    const compare::Version* const new_version = &*read.new_read.version;

    const compare::ProgramDiff diff =
        compare::CompareVersions(*old_version, *new_version);
    const std::vector<compare::Change> changes = compare::ListChanges(diff);
    if (parser.isSet(output_)) {
      if (!WriteDiffPicture(parser.value(output_), *old_version, *new_version,
                            diff, operands[0], operands[1])) {
        return kExitUnusable;
      }
    } else {
      const std::string report = format == "json"
                                     ? compare::JsonReport(changes)
                                     : compare::TextReport(changes);
      if (const std::optional<std::string> failure =
              ladder::WriteOutputFile(ladder::kStandardOutput, report)) {
        Complain(ladder::CannotWrite(ladder::kStandardOutput, *failure));
        return kExitUnusable;
      }
    }
    return diff.same() ? kExitOk : kExitFailed;
  }

 private:
  QCommandLineOption format_{"format", "What to print: text (default) or json.",
                             "FORMAT", "text"};
  QCommandLineOption output_{
      {"o", "output"},
      "Draw the changed rungs, OLD above NEW, to OUT: PNG, SVG or PDF by its "
      "ending; - writes PNG to standard output.",
      "OUT"};
};

}  // namespace

std::unique_ptr<Command> MakeDiffCommand() {
  return std::make_unique<DiffCommand>();
}

}  // namespace cli
