// How a finding about a listing line is told: where (FILE:LINE) and what,
// in the terms of the file the user named, listing or export.
#ifndef CLI_FINDINGS_H_
#define CLI_FINDINGS_H_

#include <string>

#include "exports/program.h"
#include "ladder/check.h"

namespace cli {

// The line (from 1) of the named file that a listing line stands for: for
// an export, the line where its rung (or routine) is.
int FileLine(const exports::Program& program, int line);

// FILE:LINE of a listing line, by FileLine.
std::string Place(const std::string& file, const exports::Program& program,
                  int line);

// The finding's own text; for an export, the line it names at its end is
// named as the export's rung ("... in MainProgram/MainRoutine rung 3").
std::string Message(const exports::Program& program,
                    const ladder::Diagnostic& d);

// The finding's message; for an export, with the routine and rung it is in
// and the line of the imported listing it stands at.
std::string Text(const exports::Program& program, const ladder::Diagnostic& d);

// "error", "warning" or "note".
const char* SeverityName(ladder::Diagnostic::Severity severity);

}  // namespace cli

#endif  // CLI_FINDINGS_H_
