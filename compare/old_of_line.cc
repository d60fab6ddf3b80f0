#include "compare/old_of_line.h"

#include <algorithm>

namespace compare {

OldOfLine OldOfNewLine(const ProgramDiff& diff, const Version& old_version,
                       int line) {
  OldOfLine old;
  for (const RoutineDiff& routine : diff.routines) {
    for (const RungStep& step : routine.steps) {
      const Rung* rung = step.new_rung;
      if (rung == nullptr || line < rung->first_line ||
          line > rung->last_line) {
        continue;
      }
      if (step.kind == Kind::kAdded) {
        old.changed = old.added = true;
        return old;
      }
      if (step.kind != Kind::kChanged || step.old_rung == nullptr) return old;
      const RungDelta delta = DescribeChange(*step.old_rung, *rung);
      const auto at =
          std::find(delta.new_lines.begin(), delta.new_lines.end(), line);
      if (at == delta.new_lines.end()) return old;
      old.changed = true;
      const size_t index = static_cast<size_t>(at - delta.new_lines.begin());
      if (index >= delta.old_lines.size()) {
        old.added = true;
        return old;
      }
      const ladder::Listing& listing = old_version.listing();
      old.old_text = listing.ToUtf8(
          listing.line(static_cast<size_t>(delta.old_lines[index])));
      return old;
    }
  }
  return old;
}

}  // namespace compare
