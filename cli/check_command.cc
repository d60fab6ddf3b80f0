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
        "listings", "The ladder listings (default temp.txt).", "[listing...]");
  }

  int Run(const QCommandLineParser& /*parser*/,
          const QStringList& operands) override {
    const QStringList paths =
        operands.isEmpty() ? QStringList{kDefaultListing} : operands;
    bool unreadable = false;
    bool errors = false;
    for (const QString& path : paths) {
      const std::optional<ladder::Listing> listing = LoadOrComplain(path);
      if (!listing) {
        unreadable = true;
        continue;
      }
      const std::string file = path.toStdString();
      for (const ladder::Diagnostic& d : ladder::CheckListing(*listing)) {
        const bool error = d.severity == ladder::Diagnostic::Severity::kError;
        errors = errors || error;
        const std::string line = file + ":" + std::to_string(d.line + 1) +
                                 (error ? ": error: " : ": warning: ") +
                                 d.text + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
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
