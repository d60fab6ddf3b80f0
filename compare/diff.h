// What changed between two versions of a program. Routines are matched by
// name; the rungs of a matched routine by a longest common subsequence of
// the rungs, each keyed on its instruction text and its comment together,
// so an inserted rung leaves the rungs after it matched. The rungs of each
// stretch left between two matched ones are paired in order, the most alike
// together, as changed; the rest are added or removed.
#ifndef COMPARE_DIFF_H_
#define COMPARE_DIFF_H_

#include <string>
#include <string_view>
#include <vector>

#include "compare/version.h"

namespace compare {

enum class Kind { kSame, kAdded, kRemoved, kChanged };

// "same", "added", "removed", "changed".
std::string_view KindName(Kind kind);

// One rung of either version, or a pair of them.
struct RungStep {
  Kind kind = Kind::kSame;
  const Rung* old_rung = nullptr;  // null when added
  const Rung* new_rung = nullptr;  // null when removed
};

// How a changed rung differs: the instruction lines of each version that
// are not in the other (by a longest common subsequence of the lines), and
// whether the comment changed.
struct RungDelta {
  std::vector<int> old_lines;  // listing lines of the old version
  std::vector<int> new_lines;
  bool comment_changed = false;
  // For people: "- XIC Start", "+ XIO Start", "comment: \"a\" -> \"b\"".
  std::vector<std::string> details;
};

struct RoutineDiff {
  std::string name;
  const Routine* old_routine = nullptr;  // null: the routine was added
  const Routine* new_routine = nullptr;  // null: it was removed
  // Every rung of a routine in both versions, in order (a removed rung
  // before the added one at the same place); empty for an added or removed
  // routine, which is reported whole.
  std::vector<RungStep> steps;
  // How the lines outside the rungs of a routine in both versions differ:
  // no details when they do not.
  RungDelta outside;

  Kind kind() const;  // kSame when no rung and no line outside them differs
};

struct ProgramDiff {
  // In the new version's order, a removed routine after the routine it
  // followed in the old version.
  std::vector<RoutineDiff> routines;
  bool same() const;
};

// The pair must outlive the result, which points into them.
ProgramDiff CompareVersions(const Version& old_version,
                            const Version& new_version);

RungDelta DescribeChange(const Rung& old_rung, const Rung& new_rung);

// The details of an added or removed rung: its instructions, "+ ..." or
// "- ...", and its comment.
std::vector<std::string> DescribeRung(const Rung& rung, Kind kind);

// Appends the lines outside the rungs of a routine added or removed whole,
// "+ ..." or "- ...".
void DescribeLooseLines(const Routine& routine, Kind kind,
                        std::vector<std::string>* details);

}  // namespace compare

#endif  // COMPARE_DIFF_H_
