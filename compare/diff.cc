#include "compare/diff.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "compare/lcs.h"

namespace compare {
namespace {

// Gives equal texts equal numbers.
class Interner {
 public:
  int Number(std::string_view text) {
    const auto [it, added] =
        numbers_.try_emplace(text, static_cast<int>(numbers_.size()));
    return it->second;
  }

 private:
  std::unordered_map<std::string_view, int> numbers_;
};

// Gives rungs of equal instructions and equal comment equal numbers: an
// open-addressed table, sized once for a routine's rungs. A long routine's
// table is larger than the caches, so the slots of the rungs a few places
// ahead are fetched while one is looked up.
class RungNumbers {
 public:
  explicit RungNumbers(size_t rungs) {
    size_t capacity = 16;
    while (capacity < 2 * rungs) capacity *= 2;
    slots_.resize(capacity);
  }

  // The numbers of `rungs`, in order.
  std::vector<int> Numbers(std::span<const Rung> rungs) {
    constexpr size_t kAhead = 16;
    std::vector<size_t> hashes(rungs.size());
    for (size_t i = 0; i < rungs.size(); ++i) {
      hashes[i] = std::hash<std::string_view>()(rungs[i].text) * 31 +
                  std::hash<std::string_view>()(rungs[i].comment);
    }
    std::vector<int> numbers(rungs.size());
    for (size_t i = 0; i < rungs.size(); ++i) {
      if (i + kAhead < rungs.size()) {
        __builtin_prefetch(&slots_[hashes[i + kAhead] & (slots_.size() - 1)]);
      }
      numbers[i] = Number(rungs[i], hashes[i]);
    }
    return numbers;
  }

 private:
  int Number(const Rung& rung, size_t hash) {
    for (size_t at = hash & (slots_.size() - 1);;
         at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.rung == nullptr) {
        slot = {hash, &rung, count_};
        return count_++;
      }
      if (slot.hash == hash && slot.rung->text == rung.text &&
          slot.rung->comment == rung.comment) {
        return slot.number;
      }
    }
  }

  struct Slot {
    size_t hash = 0;
    const Rung* rung = nullptr;
    int number = 0;
  };
  std::vector<Slot> slots_;
  int count_ = 0;
};

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// A rung's instruction lines, sorted, for Shared.
std::vector<std::string_view> SortedLines(const Rung& rung) {
  std::vector<std::string_view> lines = Lines(rung.text);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The lines two sorted lists share, counted with their repeats.
int Shared(const std::vector<std::string_view>& x,
           const std::vector<std::string_view>& y) {
  int shared = 0;
  for (size_t i = 0, j = 0; i < x.size() && j < y.size();) {
    if (x[i] < y[j]) {
      ++i;
    } else if (y[j] < x[i]) {
      ++j;
    } else {
      ++shared, ++i, ++j;
    }
  }
  return shared;
}

// Gaps of up to this many cells (old rungs times new rungs) are paired by
// likeness; it holds every gap of fewer than 1,000 rungs (500 by 500 at
// most). Larger ones are paired in order.
constexpr size_t kLargestWeighedGap = 250000;

// The rungs of a replaced stretch, between two matched ones: pairs as many
// as the shorter side has, choosing the pairs (in order) that are most
// alike, the instruction lines they share counted with their repeats and
// one more for the same comment; the rest are removed or added.
void PairGap(const std::vector<Rung>& old_rungs, size_t old_begin,
             size_t old_end, const std::vector<Rung>& new_rungs,
             size_t new_begin, size_t new_end, std::vector<RungStep>* out) {
  const size_t p = old_end - old_begin;
  const size_t q = new_end - new_begin;
  const auto removed = [&](size_t i) {
    out->push_back({Kind::kRemoved, &old_rungs[i], nullptr});
  };
  const auto added = [&](size_t j) {
    out->push_back({Kind::kAdded, nullptr, &new_rungs[j]});
  };
  const auto changed = [&](size_t i, size_t j) {
    out->push_back({Kind::kChanged, &old_rungs[i], &new_rungs[j]});
  };
  if (p == 0 || q == 0 || p == q || p * q > kLargestWeighedGap) {
    const size_t paired = std::min(p, q);
    for (size_t k = 0; k < paired; ++k) {
      changed(old_begin + k, new_begin + k);
    }
    for (size_t k = paired; k < p; ++k) removed(old_begin + k);
    for (size_t k = paired; k < q; ++k) added(new_begin + k);
    return;
  }
  std::vector<std::vector<std::string_view>> new_lines(q);
  for (size_t j = 0; j < q; ++j) {
    new_lines[j] = SortedLines(new_rungs[new_begin + j]);
  }
  // likeness[i * q + j]: of old rung i and new rung j of the gap.
  std::vector<int> likeness(p * q);
  for (size_t i = 0; i < p; ++i) {
    const Rung& old_rung = old_rungs[old_begin + i];
    const std::vector<std::string_view> old_lines = SortedLines(old_rung);
    for (size_t j = 0; j < q; ++j) {
      likeness[i * q + j] =
          Shared(old_lines, new_lines[j]) +
          (old_rung.comment == new_rungs[new_begin + j].comment ? 1 : 0);
    }
  }
  // best[i][j]: the most likeness pairing min(p, q) rungs can reach with
  // old rungs from i and new rungs from j on, every one of the shorter side
  // paired.
  constexpr int kImpossible = -1;
  std::vector<std::vector<int>> best(p + 1, std::vector<int>(q + 1, 0));
  for (size_t i = p + 1; i-- > 0;) {
    for (size_t j = q + 1; j-- > 0;) {
      const size_t left_p = p - i, left_q = q - j;
      if (std::min(left_p, left_q) == 0) {
        // Nothing more can be paired: fine only if the shorter side is done.
        best[i][j] = (p <= q ? left_p == 0 : left_q == 0) ? 0 : kImpossible;
        continue;
      }
      int value = kImpossible;
      if (best[i + 1][j + 1] != kImpossible) {
        value = best[i + 1][j + 1] + likeness[i * q + j];
      }
      if (p > q && best[i + 1][j] != kImpossible) {
        value = std::max(value, best[i + 1][j]);
      }
      if (q > p && best[i][j + 1] != kImpossible) {
        value = std::max(value, best[i][j + 1]);
      }
      best[i][j] = value;
    }
  }
  size_t i = 0, j = 0;
  while (i < p || j < q) {
    if (i < p && j < q && best[i + 1][j + 1] != kImpossible &&
        best[i][j] == best[i + 1][j + 1] + likeness[i * q + j]) {
      changed(old_begin + i++, new_begin + j++);
    } else if (p > q && i < p) {
      removed(old_begin + i++);
    } else {
      added(new_begin + j++);
    }
  }
}

// The bytes of a routine's rungs in its listing, their comments included.
std::string_view RungBytes(const Version& version, const Routine& routine) {
  if (routine.rungs.empty()) return {};
  const ladder::Listing& listing = version.listing();
  const size_t begin =
      listing.line_start(static_cast<size_t>(routine.rungs.front().first_line));
  const size_t end = listing.line_start(
      static_cast<size_t>(routine.rungs.back().last_line) + 1);
  return listing.bytes().substr(begin, end - begin);
}

std::vector<RungStep> CompareRungs(const Version& old_version,
                                   const Routine& old_routine,
                                   const Version& new_version,
                                   const Routine& new_routine) {
  const std::vector<Rung>& a = old_routine.rungs;
  const std::vector<Rung>& b = new_routine.rungs;
  std::vector<RungStep> steps;
  steps.reserve(std::max(a.size(), b.size()));
  // Most routines of two versions are alike; they need no numbering. Rungs
  // read from the same bytes the same way are alike without a look at each.
  const bool same_bytes =
      old_version.listing().encoding() == new_version.listing().encoding() &&
      RungBytes(old_version, old_routine) ==
          RungBytes(new_version, new_routine);
  // A rung is matched by its instructions and its comment together: rungs
  // of equal instructions (the NOP() headers of sections) are told apart by
  // their comments.
  const auto equal = [](const Rung& x, const Rung& y) {
    return x.text == y.text && x.comment == y.comment;
  };
  if (same_bytes || std::equal(a.begin(), a.end(), b.begin(), b.end(), equal)) {
    for (size_t i = 0; i < a.size(); ++i) {
      steps.push_back({Kind::kSame, &a[i], &b[i]});
    }
    return steps;
  }
  // The equal rungs at both ends need no number.
  size_t head = 0;
  while (head < a.size() && head < b.size() && equal(a[head], b[head])) {
    steps.push_back({Kind::kSame, &a[head], &b[head]});
    ++head;
  }
  size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         equal(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
    ++tail;
  }
  RungNumbers numbers(a.size() + b.size() - 2 * (head + tail));
  const std::vector<int> a_keys =
      numbers.Numbers(std::span(a).subspan(head, a.size() - head - tail));
  const std::vector<int> b_keys =
      numbers.Numbers(std::span(b).subspan(head, b.size() - head - tail));
  const std::vector<Match> matches = BalancedCommonSubsequence(a_keys, b_keys);
  size_t i = head, j = head;
  for (const Match& match : matches) {
    const size_t old_index = head + static_cast<size_t>(match.old_index);
    const size_t new_index = head + static_cast<size_t>(match.new_index);
    PairGap(a, i, old_index, b, j, new_index, &steps);
    steps.push_back({Kind::kSame, &a[old_index], &b[new_index]});
    i = old_index + 1;
    j = new_index + 1;
  }
  PairGap(a, i, a.size() - tail, b, j, b.size() - tail, &steps);
  for (size_t k = tail; k-- > 0;) {
    steps.push_back({Kind::kSame, &a[a.size() - 1 - k], &b[b.size() - 1 - k]});
  }
  return steps;
}

// A comment as one quoted text: its line breaks shown as \n, so that a
// comment drawn on three lines reads apart from one drawn on one.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::kSame:
      return "same";
    case Kind::kAdded:
      return "added";
    case Kind::kRemoved:
      return "removed";
    case Kind::kChanged:
      return "changed";
  }
  return "same";
}

namespace {

// The lines of each text that are not in the other, by a longest common
// subsequence of the lines: `old_lines` and `new_lines` are the listing
// lines of the texts' lines.
void DescribeLines(std::string_view old_text, std::span<const int> old_lines,
                   std::string_view new_text, std::span<const int> new_lines,
                   RungDelta* delta) {
  const std::vector<std::string_view> a = Lines(old_text);
  const std::vector<std::string_view> b = Lines(new_text);
  Interner interner;
  std::vector<int> a_numbers, b_numbers;
  for (const std::string_view line : a) {
    a_numbers.push_back(interner.Number(line));
  }
  for (const std::string_view line : b) {
    b_numbers.push_back(interner.Number(line));
  }
  const std::vector<Match> matches =
      LongestCommonSubsequence(a_numbers, b_numbers);
  size_t i = 0, j = 0;
  const auto flush = [&](size_t old_end, size_t new_end) {
    for (; i < old_end; ++i) {
      delta->old_lines.push_back(old_lines[i]);
      delta->details.push_back("- " + std::string(a[i]));
    }
    for (; j < new_end; ++j) {
      delta->new_lines.push_back(new_lines[j]);
      delta->details.push_back("+ " + std::string(b[j]));
    }
  };
  for (const Match& match : matches) {
    flush(static_cast<size_t>(match.old_index),
          static_cast<size_t>(match.new_index));
    ++i, ++j;
  }
  flush(a.size(), b.size());
}

// What the exports hold of a routine that is not drawn, changed: told line
// by line, and marked on the routine's remark. A listing imported from an
// export holds nothing of it, so only two exports of one format are compared
// so.
void DescribeSource(const Routine& old_routine, const Routine& new_routine,
                    RungDelta* delta) {
  RungDelta lines;
  const std::vector<int> old_lines(Lines(old_routine.source).size(),
                                   old_routine.remark_line);
  const std::vector<int> new_lines(Lines(new_routine.source).size(),
                                   new_routine.remark_line);
  DescribeLines(old_routine.source, old_lines, new_routine.source, new_lines,
                &lines);
  if (lines.details.empty()) return;
  delta->details.push_back("the text the diagram does not draw:");
  delta->details.insert(delta->details.end(), lines.details.begin(),
                        lines.details.end());
  if (!lines.old_lines.empty()) {
    delta->old_lines.push_back(old_routine.remark_line);
  }
  if (!lines.new_lines.empty()) {
    delta->new_lines.push_back(new_routine.remark_line);
  }
}

}  // namespace

Kind RoutineDiff::kind() const {
  if (old_routine == nullptr) return Kind::kAdded;
  if (new_routine == nullptr) return Kind::kRemoved;
  for (const RungStep& step : steps) {
    if (step.kind != Kind::kSame) return Kind::kChanged;
  }
  return outside.details.empty() ? Kind::kSame : Kind::kChanged;
}

bool ProgramDiff::same() const {
  return std::all_of(
      routines.begin(), routines.end(),
      [](const RoutineDiff& r) { return r.kind() == Kind::kSame; });
}

ProgramDiff CompareVersions(const Version& old_version,
                            const Version& new_version) {
  // A key that occurs more than once (the same remark twice in a plain
  // listing) pairs its occurrences in order.
  using Key = std::pair<std::string, int>;
  const auto keys = [](const std::vector<Routine>& routines) {
    std::map<std::string, int> seen;
    std::vector<Key> out;
    for (const Routine& routine : routines) {
      out.emplace_back(routine.key, seen[routine.key]++);
    }
    return out;
  };
  const std::vector<Routine>& olds = old_version.routines();
  const std::vector<Routine>& news = new_version.routines();
  const std::vector<Key> old_keys = keys(olds);
  const std::vector<Key> new_keys = keys(news);
  std::map<Key, size_t> new_index;
  for (size_t j = 0; j < news.size(); ++j) new_index[new_keys[j]] = j;
  std::map<Key, size_t> old_index;
  for (size_t i = 0; i < olds.size(); ++i) old_index[old_keys[i]] = i;

  ProgramDiff diff;
  const auto removed_after = [&](size_t i) {
    // The old routines after old routine i (or from the start) up to the
    // next one the new version still has.
    for (; i < olds.size() && !new_index.contains(old_keys[i]); ++i) {
      diff.routines.push_back({olds[i].name, &olds[i], nullptr, {}, {}});
    }
  };
  removed_after(0);
  for (size_t j = 0; j < news.size(); ++j) {
    const auto found = old_index.find(new_keys[j]);
    if (found == old_index.end()) {
      diff.routines.push_back({news[j].name, nullptr, &news[j], {}, {}});
      continue;
    }
    const Routine& old_routine = olds[found->second];
    diff.routines.push_back(
        {news[j].name,
         &old_routine,
         &news[j],
         CompareRungs(old_version, old_routine, new_version, news[j]),
         {}});
    RoutineDiff& routine = diff.routines.back();
    if (old_routine.loose_text != news[j].loose_text) {
      DescribeLines(old_routine.loose_text, old_routine.loose_lines,
                    news[j].loose_text, news[j].loose_lines, &routine.outside);
    }
    // L5X and L5K write another language's text each its own way.
    const size_t told = routine.outside.details.size();
    if (old_routine.source != news[j].source &&
        old_version.program().format != exports::Format::kListing &&
        old_version.program().format == new_version.program().format) {
      DescribeSource(old_routine, news[j], &routine.outside);
    }
    // A routine not drawn whose text was not compared: its remark tells its
    // size.
    if (old_routine.remark != news[j].remark &&
        routine.outside.details.size() == told) {
      routine.outside.details.push_back(
          "remark: " + Quoted(old_routine.remark) + " -> " +
          Quoted(news[j].remark));
      routine.outside.old_lines.push_back(old_routine.remark_line);
      routine.outside.new_lines.push_back(news[j].remark_line);
    }
    removed_after(found->second + 1);
  }
  return diff;
}

RungDelta DescribeChange(const Rung& old_rung, const Rung& new_rung) {
  RungDelta delta;
  DescribeLines(old_rung.text, old_rung.instruction_lines, new_rung.text,
                new_rung.instruction_lines, &delta);
  if (old_rung.comment != new_rung.comment) {
    delta.comment_changed = true;
    delta.old_lines.insert(delta.old_lines.end(),
                           old_rung.comment_lines.begin(),
                           old_rung.comment_lines.end());
    delta.new_lines.insert(delta.new_lines.end(),
                           new_rung.comment_lines.begin(),
                           new_rung.comment_lines.end());
    delta.details.push_back("comment: " + Quoted(old_rung.comment) + " -> " +
                            Quoted(new_rung.comment));
  }
  return delta;
}

namespace {

// Each line of `text` after the sign of `kind`.
void AppendSigned(std::string_view text, Kind kind,
                  std::vector<std::string>* details) {
  const char* sign = kind == Kind::kRemoved ? "- " : "+ ";
  for (const std::string_view line : Lines(text)) {
    details->push_back(sign + std::string(line));
  }
}

}  // namespace

std::vector<std::string> DescribeRung(const Rung& rung, Kind kind) {
  std::vector<std::string> details;
  AppendSigned(rung.text, kind, &details);
  if (!rung.comment.empty()) {
    details.push_back("comment: " + Quoted(rung.comment));
  }
  return details;
}

void DescribeLooseLines(const Routine& routine, Kind kind,
                        std::vector<std::string>* details) {
  AppendSigned(routine.loose_text, kind, details);
}

}  // namespace compare
