#include "cli/command.h"

#include <QFile>
#include <cstdio>
#include <exception>
#include <string>

#include "ladder/error.h"

namespace cli {

void PrintWarnings(const exports::Program& program) {
  for (const std::string& warning : program.warnings) {
    Print(stderr, warning + "\n");
  }
}

void ComplainAboutRead(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const exports::ReadError& error) {
    // Already FILE:LINE:COLUMN: error: ..., as compilers write them.
    Print(stderr, std::string(error.what()) + "\n");
  } catch (const ladder::Error& error) {
    Complain(error.what());
  }
}

std::optional<exports::Program> LoadProgramOrComplain(
    const QString& path, std::optional<exports::ReadError>* refused,
    exports::BrokenRungs broken) {
  try {
    exports::Program program =
        exports::LoadProgram(QFile::encodeName(path).toStdString(), broken);
    PrintWarnings(program);
    return program;
  } catch (const exports::ReadError& error) {
    if (refused != nullptr) refused->emplace(error);
    ComplainAboutRead(std::current_exception());
  } catch (...) {
    ComplainAboutRead(std::current_exception());
  }
  return std::nullopt;
}

std::optional<ladder::Listing> LoadOrComplain(
    const QString& path, std::vector<std::string>* broken,
    std::vector<exports::RoutineOrigin>* routines) {
  std::optional<exports::Program> program = LoadProgramOrComplain(
      path, nullptr,
      broken ? exports::BrokenRungs::kShow : exports::BrokenRungs::kRefuse);
  if (!program) return std::nullopt;
  if (broken) {
    for (const exports::BrokenRung& rung : program->broken_rungs) {
      broken->push_back(rung.message);
    }
  }
  ladder::Listing listing = exports::TakeListing(*program);
  if (routines) *routines = std::move(program->routines);
  return listing;
}

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void Complain(std::string_view message) {
  std::string line = "rungwise: ";
  line.append(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace cli
