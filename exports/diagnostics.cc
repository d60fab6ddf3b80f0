#include "exports/diagnostics.h"

#include "exports/listing_writer.h"
#include "exports/program.h"

namespace exports {

ReadError::ReadError(const std::string& file, int line, int column,
                     std::string_view text)
    : ladder::Error(file + ":" + std::to_string(line) + ":" +
                    std::to_string(column) + ": error: " + std::string(text)),
      line_(line),
      column_(column),
      text_(text) {}

void ThrowReadError(const std::string& file, int line, int column,
                    std::string_view text) {
  throw ReadError(file, line, column, text);
}

BrokenRung BrokenRungOf(const ReadError& error, int number) {
  BrokenRung broken;
  broken.number = number;
  broken.message = error.what();
  broken.file_line = error.line();
  broken.file_column = error.column();
  broken.text = error.text();
  return broken;
}

std::string Warning(const std::string& file, int line, std::string_view text) {
  std::string message = file + ":" + std::to_string(line) + ": warning: ";
  message.append(text);
  return message;
}

std::string RungPlace(std::string_view program, std::string_view routine,
                      int number) {
  return RoutineName(program, routine) + ", rung " + std::to_string(number) +
         ": ";
}

std::string PendingEditComment(std::string_view type,
                               std::string_view comment) {
  std::string text = "pending edit, rung type ";
  text.append(type);
  if (!comment.empty()) {
    text += '\n';
    text.append(comment);
  }
  return text;
}

std::string PendingEditsText(std::string_view routine, int count) {
  return std::string(routine) + " holds " + std::to_string(count) +
         (count == 1 ? " rung" : " rungs") +
         " of pending edits; each is drawn with its rung type above it";
}

}  // namespace exports
