// fuzz_exports: exports::ReadProgram on arbitrary bytes. It reads them or
// refuses them with a positioned message, and what it reads is a UTF-8
// listing that draws to its END, with origins that point at their lines and
// each rung it cannot read a text block in its place.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "exports/program.h"
#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "ladder/check.h"
#include "ladder/listing.h"

namespace rungwise::fuzz {
namespace {

constexpr char kFile[] = "fuzz.L5X";

// "fuzz.L5X:LINE:COLUMN: error: TEXT" with LINE and COLUMN from 1 and some
// text.
bool IsPositioned(std::string_view message) {
  const std::string prefix = std::string(kFile) + ":";
  if (!message.starts_with(prefix)) return false;
  message.remove_prefix(prefix.size());
  for (int field = 0; field < 2; ++field) {
    size_t digits = 0;
    while (digits < message.size() && message[digits] >= '0' &&
           message[digits] <= '9') {
      ++digits;
    }
    if (digits == 0 || digits > 9 || message.substr(0, digits) == "0" ||
        message.substr(digits, 1) != ":") {
      return false;
    }
    message.remove_prefix(digits + 1);
  }
  return message.starts_with(" error: ") && message.size() > 8;
}

std::string Origins(const exports::Program& program,
                    const ladder::Listing& listing) {
  int last = -1;
  for (const exports::RoutineOrigin& routine : program.routines) {
    const int lines = static_cast<int>(listing.size());
    if (routine.remark_line <= last || routine.remark_line >= lines ||
        !listing.line(routine.remark_line).starts_with("//COMM ")) {
      return "routine " + Quote(routine.Name()) + " has its remark at line " +
             std::to_string(routine.remark_line);
    }
    if (routine.file_line < 1) return "routine without a line of the export";
    last = routine.remark_line;
    for (const exports::RungOrigin& rung : routine.rungs) {
      if (rung.first_line <= last || rung.sor_line < rung.first_line ||
          rung.eor_line <= rung.sor_line || rung.eor_line >= lines ||
          listing.line(rung.sor_line) != "SOR" ||
          listing.line(rung.eor_line) != "EOR" || rung.file_line < 1) {
        return "rung " + std::to_string(rung.number) + " of " +
               Quote(routine.Name()) + " does not point at its SOR and EOR";
      }
      for (int line = rung.sor_line + 1; line < rung.eor_line; ++line) {
        const std::string_view text = listing.line(line);
        if (text == "SOR" || text == "EOR" || text == "END" ||
            text.starts_with("//")) {
          return "line " + std::to_string(line + 1) + " " + Quote(text) +
                 " inside rung " + std::to_string(rung.number);
        }
      }
      if (program.RungOfLine(rung.sor_line) != &rung ||
          program.RoutineOfLine(rung.eor_line) != &routine) {
        return "RungOfLine or RoutineOfLine misses rung " +
               std::to_string(rung.number);
      }
      last = rung.eor_line;
    }
  }
  return "";
}

}  // namespace

std::string RunExports(std::string_view input) {
  const std::string_view bytes = CutInput(input);
  exports::Program program;
  try {
    program = exports::ReadProgram(bytes, kFile, exports::BrokenRungs::kShow);
  } catch (const exports::ReadError& error) {
    if (exports::DetectFormat(bytes) == exports::Format::kListing) {
      return "a listing was refused: " + Quote(error.what());
    }
    if (!IsPositioned(error.what()) || !IsStrictUtf8(error.what())) {
      return "message without its place: " + Quote(error.what());
    }
    return "";
  }
  if (program.format == exports::Format::kListing) {
    return program.bytes == bytes ? "" : "a listing did not stay as it was";
  }
  // Refusing broken rungs, the reader refuses at one of those it would show
  // (the first it reads: add-on instructions stand before the programs in
  // the export though they are shown after them, and a routine's rungs are
  // read in their numbers' order), and reads the same listing when none is.
  try {
    const exports::Program strict = exports::ReadProgram(bytes, kFile);
    if (!program.broken_rungs.empty()) return "a broken rung was not refused";
    if (strict.bytes != program.bytes) return "refusing changed the listing";
  } catch (const exports::ReadError& error) {
    const bool shown =
        std::any_of(program.broken_rungs.begin(), program.broken_rungs.end(),
                    [&](const exports::BrokenRung& rung) {
                      return rung.message == error.what();
                    });
    if (!shown) {
      return "refused other than at a broken rung it shows: " +
             Quote(error.what());
    }
  }
  for (const std::string& warning : program.warnings) {
    if (!warning.starts_with(std::string(kFile) + ":") ||
        warning.find(": warning: ") == std::string::npos) {
      return "warning without its place: " + Quote(warning);
    }
  }
  if (!IsStrictUtf8(program.bytes)) return "the listing is not UTF-8";
  if (program.bytes.find('\0') != std::string::npos) {
    return "the listing holds a NUL";
  }
  const ladder::Listing listing = ladder::Listing::FromBytes(program.bytes);
  if (listing.empty() || listing.line(listing.size() - 1) != "END") {
    return "the listing does not end with END";
  }
  for (const ladder::Diagnostic& d : ladder::CheckListing(listing)) {
    if (d.severity == ladder::Diagnostic::Severity::kError) {
      return "the listing stops the drawing at line " +
             std::to_string(d.line + 1) + " " +
             Quote(listing.line(static_cast<size_t>(d.line))) + ": " + d.text;
    }
  }
  for (const exports::BrokenRung& broken : program.broken_rungs) {
    if (!IsPositioned(broken.message) || broken.line < 0 ||
        static_cast<size_t>(broken.line) >= listing.size() ||
        !listing.line(static_cast<size_t>(broken.line))
             .starts_with("//LINE ")) {
      return "broken rung " + std::to_string(broken.number) +
             " is not a text block at its line: " + Quote(broken.message);
    }
  }
  return Origins(program, listing);
}

}  // namespace rungwise::fuzz
