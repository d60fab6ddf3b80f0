// The subcommands of the tool and what they share: the exit codes, the
// usage error and loading a listing or an export.
#ifndef CLI_COMMAND_H_
#define CLI_COMMAND_H_

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exports/program.h"
#include "ladder/listing.h"

namespace cli {

inline constexpr int kExitOk = 0;
// The drawing stopped, or the check found errors.
inline constexpr int kExitFailed = 1;
// Bad arguments, or a file that cannot be read or written.
inline constexpr int kExitUnusable = 2;

// Bad arguments; reported with the command's usage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Command {
 public:
  virtual ~Command() = default;
  // Adds the command's name, arguments and options to `parser`.
  virtual void Declare(QCommandLineParser& parser) = 0;
  // Runs once `parser` has parsed the command line; `operands` are the
  // positional arguments after the command's name. Returns the exit code;
  // throws UsageError for bad arguments.
  virtual int Run(const QCommandLineParser& parser,
                  const QStringList& operands) = 0;
};

std::unique_ptr<Command> MakeRenderCommand();
std::unique_ptr<Command> MakeReportCommand();
std::unique_ptr<Command> MakeCheckCommand();
std::unique_ptr<Command> MakeImportCommand();
std::unique_ptr<Command> MakeXrefCommand();
std::unique_ptr<Command> MakeDiffCommand();

// The listing a command reads when none is named: the window's.
inline constexpr const char* kDefaultListing = ladder::kListingFileName;

// Loads the listing or export at `path` (told apart by content) and prints
// the reader's warnings on standard error; on failure prints the reason there
// and returns nothing.
// A reading error is kept in `*refused` too, when given.
// With BrokenRungs::kShow, a rung that cannot be read is no reason to
// refuse the export: the program holds it as its error.
std::optional<exports::Program> LoadProgramOrComplain(
    const QString& path, std::optional<exports::ReadError>* refused = nullptr,
    exports::BrokenRungs broken = exports::BrokenRungs::kRefuse);
// Its parts: the warnings of a program read, and the reason a read failed
// (`error`, thrown by reading it; anything but a reading error is thrown
// on).
void PrintWarnings(const exports::Program& program);
void ComplainAboutRead(std::exception_ptr error);
// The same, as the listing that draws it. Given `broken`, rungs that
// cannot be read are shown as their errors, and their messages
// ("FILE:LINE:COL: error: ...") are put there.
// `routines`, when given, gets an export's routines with their rungs.
std::optional<ladder::Listing> LoadOrComplain(
    const QString& path, std::vector<std::string>* broken = nullptr,
    std::vector<exports::RoutineOrigin>* routines = nullptr);

// Writes `text` whole to `stream`.
void Print(std::FILE* stream, std::string_view text);

// Prints "rungwise: <message>" on standard error.
void Complain(std::string_view message);

}  // namespace cli

#endif  // CLI_COMMAND_H_
