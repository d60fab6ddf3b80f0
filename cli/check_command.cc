// rungwise check: what would stop the drawing of each listing, and what is
// drawn but probably not meant.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/command.h"
#include "ladder/check.h"

namespace cli {
namespace {

// FILE:LINE of a listing line: for an export, the line of the export where
// its rung (or routine) is.
std::string Place(const std::string& file, const exports::Program& program,
                  int line) {
  int file_line = line + 1;
  if (program.format != exports::Format::kListing) {
    const exports::RoutineOrigin* routine = program.RoutineOfLine(line);
    const exports::RungOrigin* rung = program.RungOfLine(line);
    file_line = rung != nullptr      ? rung->file_line
                : routine != nullptr ? routine->file_line
                                     : 1;
  }
  return file + ":" + std::to_string(file_line);
}

// The finding's text; for an export, with the routine and rung it is in and
// the line of the imported listing its own line numbers count in.
std::string Text(const exports::Program& program, const ladder::Diagnostic& d) {
  if (program.format == exports::Format::kListing) return d.text;
  std::string text;
  if (const exports::RoutineOrigin* routine = program.RoutineOfLine(d.line)) {
    text = routine->Name();
    if (const exports::RungOrigin* rung = program.RungOfLine(d.line)) {
      text += ", rung " + std::to_string(rung->number);
    }
    text += ": ";
  }
  return text + d.text + " (line " + std::to_string(d.line + 1) +
         " of the imported listing)";
}

class CheckCommand : public Command {
 public:
  void Declare(QCommandLineParser& parser) override {
    parser.addPositionalArgument(
        "check",
        "Prints FILE:LINE: error: TEXT for each line that stops the drawing "
        "and FILE:LINE: warning: TEXT for each that is likely a mistake. "
        "Exit code 0 without errors, 1 with errors, 2 when a file cannot "
        "be read.",
        "check");
    parser.addPositionalArgument(
        "listings",
        "The ladder listings or L5X/L5K exports (default temp.txt).",
        "[listing...]");
  }

  int Run(const QCommandLineParser& /*parser*/,
          const QStringList& operands) override {
    const QStringList paths =
        operands.isEmpty() ? QStringList{kDefaultListing} : operands;
    bool unreadable = false;
    bool errors = false;
    for (const QString& path : paths) {
      const std::optional<exports::Program> program =
          LoadProgramOrComplain(path);
      if (!program) {
        unreadable = true;
        continue;
      }
      const ladder::Listing listing =
          ladder::Listing::FromBytes(program->bytes, program->looks_utf16);
      const std::string file = path.toStdString();
      for (const ladder::Diagnostic& d : ladder::CheckListing(listing)) {
        const bool error = d.severity == ladder::Diagnostic::Severity::kError;
        errors = errors || error;
        Print(stdout, Place(file, *program, d.line) +
                          (error ? ": error: " : ": warning: ") +
                          Text(*program, d) + "\n");
      }
    }
    if (unreadable) return kExitUnusable;
    return errors ? kExitFailed : kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() {
  return std::make_unique<CheckCommand>();
}

}  // namespace cli
