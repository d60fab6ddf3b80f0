#include "cli/findings.h"

namespace cli {

int FileLine(const exports::Program& program, int line) {
  if (program.format == exports::Format::kListing) return line + 1;
  const exports::RoutineOrigin* routine = program.RoutineOfLine(line);
  const exports::RungOrigin* rung = program.RungOfLine(line);
  return rung != nullptr      ? rung->file_line
         : routine != nullptr ? routine->file_line
                              : 1;
}

std::string Place(const std::string& file, const exports::Program& program,
                  int line) {
  return file + ":" + std::to_string(FileLine(program, line));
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

const char* SeverityName(ladder::Diagnostic::Severity severity) {
  return severity == ladder::Diagnostic::Severity::kError ? "error" : "warning";
}

}  // namespace cli
