// What the old version had at a line of the new one: for a line that
// changed in a changed rung, the old line it stands for, paired in order
// with the old lines the new rung no longer has.
#ifndef COMPARE_OLD_OF_LINE_H_
#define COMPARE_OLD_OF_LINE_H_

#include <string>

#include "compare/diff.h"
#include "compare/version.h"

namespace compare {

struct OldOfLine {
  bool changed = false;  // the line differs from the old version
  bool added = false;    // it has no old line: its rung, or it, is new
  std::string old_text;  // the old line's text (UTF-8), when it has one
};

// `line` is a listing line of the new version that `diff` compared with
// `old_version`.
OldOfLine OldOfNewLine(const ProgramDiff& diff, const Version& old_version,
                       int line);

}  // namespace compare

#endif  // COMPARE_OLD_OF_LINE_H_
