// Finds what in a listing stops the drawing (errors) and what is drawn but
// probably not meant (warnings), for the command-line checker.
#ifndef LADDER_CHECK_H_
#define LADDER_CHECK_H_

#include <string>
#include <vector>

#include "ladder/listing.h"
#include "ladder/operands.h"
#include "ladder/rules.h"

namespace ladder {

struct Diagnostic {
  using Severity = Level;

  int line = 0;  // listing line, from 0
  Severity severity = Severity::kWarning;
  std::string text;  // UTF-8; line numbers in it count from 1
  // The listing line (from 0) the text names at its end, "... on line N",
  // or -1: a reader of another format can name it in its own terms.
  int named_line = -1;
  // The rule the finding applies (rule::k...), whose level `severity` is.
  std::string_view rule = {};

  // Findings are alike when they tell the same at the same line.
  friend bool operator==(const Diagnostic& a, const Diagnostic& b) {
    return a.line == b.line && a.severity == b.severity && a.text == b.text;
  }
};

// What is told of a file whose bytes look like UTF-16 text: the listing
// holds only what comes before the first NUL.
inline constexpr char kLooksLikeUtf16[] =
    "file looks like UTF-16 (a NUL in every second byte); the listing ends "
    "at the first NUL, so save it as UTF-8";

// What is told of a file that starts with a UTF-8 byte-order mark, which
// the listing keeps as part of its first line.
inline constexpr char kStartsWithByteOrderMark[] =
    "file starts with a UTF-8 byte-order mark, which is drawn as part of "
    "line 1; save it without one";

// What is told of the file as a whole, its first finding: kLooksLikeUtf16,
// kStartsWithByteOrderMark, or null.
const char* FileNote(const Listing& listing);

// Every finding, in line order. An error is a line at which the layout pass
// stops; unlike the pass, the check goes on past it as if the line were not
// there, so it reports every such line. Coils are one tag when `scope`
// makes them one, and driven twice only by lines of one `scan`.
std::vector<Diagnostic> CheckListing(const Listing& listing,
                                     const TagScope& scope = {},
                                     const ScanOf& scan = {});

}  // namespace ladder

#endif  // LADDER_CHECK_H_
