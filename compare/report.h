// The changes between two versions, one a rung (or a routine added or
// removed whole), as the diff command prints them: text for people, JSON for
// tools.
#ifndef COMPARE_REPORT_H_
#define COMPARE_REPORT_H_

#include <optional>
#include <string>
#include <vector>

#include "compare/diff.h"

namespace compare {

struct Change {
  std::string routine;
  Kind kind = Kind::kChanged;
  // Rung numbers; none for a routine added or removed whole.
  std::optional<int> old_number;
  std::optional<int> new_number;
  std::vector<std::string> details;
  // Where it comes from; step is null for a whole routine and for the lines
  // outside its rungs.
  const RoutineDiff* routine_diff = nullptr;
  const RungStep* step = nullptr;
  // The change is to the lines outside the routine's rungs.
  bool outside_rungs = false;
};

// Every rung that is not the same, in the diff's order.
std::vector<Change> ListChanges(const ProgramDiff& diff);

// One line a change, its details indented below it, then a count; nothing
// when there is no change.
std::string TextReport(const std::vector<Change>& changes);
// [{"routine": ..., "kind": ..., "old": N|null, "new": N|null,
//   "details": [...]}, ...]
std::string JsonReport(const std::vector<Change>& changes);
// A review comment in Markdown: a heading naming both versions, the count
// line of TextReport, then each change as a heading naming its routine and
// rungs, its details in a diff block and, where `pictures` gives a path for
// it (the same order as `changes`; empty for none), the picture linked.
std::string MarkdownReport(const std::vector<Change>& changes,
                           const std::string& old_name,
                           const std::string& new_name,
                           const std::vector<std::string>& pictures = {});

}  // namespace compare

#endif  // COMPARE_REPORT_H_
