// rungwise import: the listing that draws a controller project export.
#include <QByteArray>
#include <QCommandLineOption>
#include <QFile>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/output_file.h"
#include "exports/program.h"

namespace cli {
namespace {

class ImportCommand : public Command {
 public:
  void Declare(QCommandLineParser& parser) override {
    parser.addPositionalArgument(
        "import",
        "Reads an L5X or L5K export or a PLCopen project and writes the "
        "listing that draws it, "
        "UTF-8, to standard output or OUT. What the listing leaves out is "
        "told on standard error, unless --quiet (for a version-control "
        "text converter, whose warnings would land in the diff). Exit code "
        "0 when written, 2 when the file cannot be read or is not an export.",
        "import");
    parser.addPositionalArgument(
        "export", "The L5X or L5K export, or PLCopen project.", "FILE");
    parser.addOption(output_);
    parser.addOption(quiet_);
  }

  int Run(const QCommandLineParser& parser,
          const QStringList& operands) override {
    if (operands.size() != 1) throw UsageError("import takes one export");
    const QString& path = operands.first();
    if (parser.isSet(output_)) {
      if (parser.value(output_).isEmpty()) {
        throw UsageError("--output wants a file name");
      }
      if (const std::optional<std::string> refused =
              ReplacesInput(parser.value(output_), {path})) {
        Complain(*refused);
        return kExitUnusable;
      }
    }
    std::optional<exports::Program> program;
    if (parser.isSet(quiet_)) {
      // Only what fails is told.
      try {
        program = exports::LoadProgram(QFile::encodeName(path).toStdString());
      } catch (...) {
        ComplainAboutRead(std::current_exception());
        return kExitUnusable;
      }
    } else {
      program = LoadProgramOrComplain(path);
      if (!program) return kExitUnusable;
    }
    if (program->format == exports::Format::kListing) {
      Print(stderr, path.toStdString() +
                        ":1:1: error: not an export: neither L5X (XML), L5K "
                        "text nor a PLCopen XML project\n");
      return kExitUnusable;
    }
    // A device, pipe or link keeps what it is; a file is replaced whole.
    const std::string output = parser.isSet(output_)
                                   ? parser.value(output_).toStdString()
                                   : std::string(ladder::kStandardOutput);
    if (const std::optional<std::string> reason =
            ladder::WriteOutputFile(output, program->bytes)) {
      Complain(ladder::CannotWrite(output, *reason));
      return kExitUnusable;
    }
    return kExitOk;
  }

 private:
  QCommandLineOption output_{{"o", "output"},
                             "The listing to write (default: standard output).",
                             "OUT"};
  QCommandLineOption quiet_{
      {"q", "quiet"},
      "Tells nothing but failures: no warning of what the listing leaves out."};
};

}  // namespace

std::unique_ptr<Command> MakeImportCommand() {
  return std::make_unique<ImportCommand>();
}

}  // namespace cli
