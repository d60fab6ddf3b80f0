// rungwise diff: which rungs changed between two versions of a program, as
// text, JSON or a picture of the changed rungs.
#include <QCommandLineOption>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/diff_picture.h"
#include "cli/output_file.h"
#include "cli/picture_format.h"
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
        "Compares two versions of a program, listings, L5X/L5K exports or "
        "PLCopen projects in any mix: routines by name, rungs by their "
        "instructions. Prints each "
        "rung that was added, removed or changed with its routine, its rung "
        "numbers in OLD and NEW and the instructions that differ; with "
        "--output, draws the changed rungs instead. Exit code 0 when the "
        "programs are the same, 1 when they differ, 2 on trouble.",
        "diff");
    parser.addPositionalArgument("old", "The old version.", "OLD");
    parser.addPositionalArgument("new", "The new version.", "NEW");
    parser.addOption(format_);
    parser.addOption(output_);
    parser.addOption(images_);
  }

  int Run(const QCommandLineParser& parser,
          const QStringList& operands) override {
    if (operands.size() != 2) throw UsageError("diff takes OLD and NEW");
    const QString format = parser.value(format_);
    if (format != "text" && format != "json" && format != "markdown") {
      throw UsageError("--format wants text, json or markdown");
    }
    if (parser.isSet(images_) && format != "markdown") {
      throw UsageError("--images goes with --format markdown");
    }
    if (parser.isSet(images_) && parser.value(images_).isEmpty()) {
      throw UsageError("--images wants a folder");
    }
    if (parser.isSet(output_) && parser.value(output_).isEmpty()) {
      throw UsageError("--output wants a file name");
    }
    // An ending no writer writes is refused before anything is read.
    if (parser.isSet(output_)) PictureFormatOf(parser.value(output_));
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
      std::vector<std::string> pictures;
      if (parser.isSet(images_) &&
          !WriteChangePictures(parser.value(images_), *old_version,
                               *new_version, changes, operands, &pictures)) {
        return kExitUnusable;
      }
      const std::string report =
          format == "json" ? compare::JsonReport(changes)
          : format == "markdown"
              ? compare::MarkdownReport(changes, operands[0].toStdString(),
                                        operands[1].toStdString(), pictures)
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
  // Draws each change that has rungs to draw, as the picture of the changes
  // drawn for it alone, into `folder` as change-N.png (N counting the
  // changes from 1); `pictures` gets each one's path as the report links it,
  // or empty. False when one cannot be written (said on standard error).
  static bool WriteChangePictures(const QString& folder,
                                  const compare::Version& old_version,
                                  const compare::Version& new_version,
                                  const std::vector<compare::Change>& changes,
                                  const QStringList& names,
                                  std::vector<std::string>* pictures) {
    if (!QDir().mkpath(folder)) {
      Complain("Cannot make the folder " + folder.toStdString());
      return false;
    }
    for (size_t i = 0; i < changes.size(); ++i) {
      const compare::Change& change = changes[i];
      pictures->emplace_back();
      if (change.outside_rungs || change.routine_diff == nullptr) continue;
      // The diff of this change alone: its routine with this rung, or the
      // routine added or removed whole.
      compare::RoutineDiff routine = *change.routine_diff;
      routine.outside = {};
      routine.steps.clear();
      if (change.step != nullptr) routine.steps.push_back(*change.step);
      compare::ProgramDiff alone;
      alone.routines.push_back(std::move(routine));
      const QString path =
          QDir(folder).filePath(QString("change-%1.png").arg(i + 1));
      if (!WriteDiffPicture(path, old_version, new_version, alone, names[0],
                            names[1])) {
        return false;
      }
      pictures->back() = path.toStdString();
    }
    return true;
  }

  QCommandLineOption format_{
      "format",
      "What to print: text (default), json, or markdown (a review comment).",
      "FORMAT", "text"};
  QCommandLineOption images_{
      "images",
      "With --format markdown: draw each changed rung as DIR/change-N.png "
      "and link it from the text.",
      "DIR"};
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
