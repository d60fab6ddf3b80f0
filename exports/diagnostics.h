// The messages of the readers: errors that end a read, warnings about what
// the listing leaves out.
#ifndef EXPORTS_DIAGNOSTICS_H_
#define EXPORTS_DIAGNOSTICS_H_

#include <string>
#include <string_view>

#include "exports/program.h"

namespace exports {

// Throws ReadError "FILE:LINE:COLUMN: error: TEXT"; line and column from 1.
[[noreturn]] void ThrowReadError(const std::string& file, int line, int column,
                                 std::string_view text);

// The rung numbered `number` whose text fails with `error`, for a program
// that shows it as its error.
BrokenRung BrokenRungOf(const ReadError& error, int number);

// "FILE:LINE: warning: TEXT".
std::string Warning(const std::string& file, int line, std::string_view text);

// The prefix of a rung's error: "program/routine, rung N: ".
std::string RungPlace(std::string_view program, std::string_view routine,
                      int number);

// A rung of a pending online edit (a rung type other than N) is drawn with
// its type as the first line of its comment: "pending edit, rung type I".
std::string PendingEditComment(std::string_view type, std::string_view comment);
// The warning for a routine holding `count` such rungs.
std::string PendingEditsText(std::string_view routine, int count);

}  // namespace exports

#endif  // EXPORTS_DIAGNOSTICS_H_
