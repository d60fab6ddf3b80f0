#include "cli/findings.h"

#include <string_view>

#include "exports/places.h"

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

std::string Message(const exports::Program& program,
                    const ladder::Diagnostic& d) {
  if (program.format == exports::Format::kListing || d.named_line < 0) {
    return d.text;
  }
  const std::string on_line = " on line " + std::to_string(d.named_line + 1);
  if (!std::string_view(d.text).ends_with(on_line)) return d.text;
  const std::string base = d.text.substr(0, d.text.size() - on_line.size());
  const std::string place = exports::PlaceOfLine(program, d.named_line);
  return place.empty() ? base + " on line " + std::to_string(d.named_line + 1) +
                             " of the imported listing"
                       : base + " in " + place;
}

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
  return text + Message(program, d) + " (line " + std::to_string(d.line + 1) +
         " of the imported listing)";
}

const char* SeverityName(ladder::Diagnostic::Severity severity) {
  return ladder::LevelName(severity).data();
}

}  // namespace cli
