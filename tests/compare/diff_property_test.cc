// The comparison on generated programs with random edits: what must hold
// for any pair of versions, checked against plain reference computations.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compare/diff.h"
#include "compare/report.h"
#include "compare/version.h"
#include "exports/program.h"
#include "ladder/tokenizer.h"
#include "tests/support/random_listing.h"

namespace compare {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The old version with a few lines deleted, copied, moved or changed.
std::string Edit(const std::string& text, std::mt19937& random) {
  std::vector<std::string> lines = SplitLines(text);
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int e = 0; e < edits && !lines.empty(); ++e) {
    const size_t at = random() % lines.size();
    switch (random() % 4) {
      case 0:
        lines.erase(lines.begin() + static_cast<long>(at));
        break;
      case 1:
        lines.insert(lines.begin() + static_cast<long>(random() % lines.size()),
                     lines[at]);
        break;
      case 2:
        lines[at] += "X";
        break;
      default:
        lines.insert(lines.begin() + static_cast<long>(at),
                     "SOR\nXIC New" + std::to_string(e) + "\nOTE Out\nEOR");
        break;
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The length of a longest common subsequence of the rungs, a rung's
// instructions and comment together, by the quadratic table.
int ReferenceLcs(const std::vector<Rung>& a, const std::vector<Rung>& b) {
  std::vector<std::vector<int>> t(a.size() + 1,
                                  std::vector<int>(b.size() + 1, 0));
  for (size_t i = a.size(); i-- > 0;) {
    for (size_t j = b.size(); j-- > 0;) {
      const bool equal = a[i].text == b[j].text && a[i].comment == b[j].comment;
      t[i][j] =
          equal ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    }
  }
  return t[0][0];
}

// Every line of the listing is in one place only: a rung (from its first
// comment line to its end), a routine's remark, a routine's loose lines, or
// none of these when it is blank or END. Loose lines are in order.
void CheckLinesHaveOnePlace(const Version& version) {
  const ladder::Listing& listing = version.listing();
  std::vector<int> places(listing.size(), 0);
  for (const Routine& routine : version.routines()) {
    if (routine.remark_line >= 0) ++places[routine.remark_line];
    for (const Rung& rung : routine.rungs) {
      for (int line = rung.first_line; line <= rung.last_line; ++line) {
        ++places[line];
      }
    }
    EXPECT_TRUE(
        std::is_sorted(routine.loose_lines.begin(), routine.loose_lines.end()));
    for (const int line : routine.loose_lines) ++places[line];
  }
  ladder::Tokens tokens;
  for (size_t line = 0; line < listing.size(); ++line) {
    ladder::TokenizeLine(listing, line, &tokens);
    const bool placeless = tokens.empty() || tokens[0] == "END";
    EXPECT_EQ(places[line], placeless ? 0 : 1)
        << "line " << line + 1 << ": " << listing.line(line);
  }
}

// Returns the number of changes.
size_t CheckPair(const Version& a, const Version& b) {
  CheckLinesHaveOnePlace(a);
  CheckLinesHaveOnePlace(b);
  const ProgramDiff diff = CompareVersions(a, b);
  // Each routine of either version once.
  std::map<const Routine*, int> seen;
  for (const RoutineDiff& r : diff.routines) {
    if (r.old_routine) ++seen[r.old_routine];
    if (r.new_routine) ++seen[r.new_routine];
  }
  for (const Routine& r : a.routines()) EXPECT_EQ(seen[&r], 1) << r.name;
  for (const Routine& r : b.routines()) EXPECT_EQ(seen[&r], 1) << r.name;

  size_t reported = 0;
  for (const RoutineDiff& r : diff.routines) {
    if (!r.old_routine || !r.new_routine) {
      EXPECT_TRUE(r.steps.empty());
      ++reported;
      continue;
    }
    // Every rung of both, in order, once.
    std::vector<const Rung*> olds, news;
    int matched = 0;
    for (const RungStep& step : r.steps) {
      if (step.old_rung) olds.push_back(step.old_rung);
      if (step.new_rung) news.push_back(step.new_rung);
      switch (step.kind) {
        case Kind::kSame:
          if (!step.old_rung || !step.new_rung) {
            ADD_FAILURE() << "a same step without both rungs";
            continue;
          }
          EXPECT_EQ(step.old_rung->text, step.new_rung->text);
          EXPECT_EQ(step.old_rung->comment, step.new_rung->comment);
          ++matched;
          break;
        case Kind::kChanged:
          if (!step.old_rung || !step.new_rung) {
            ADD_FAILURE() << "a changed step without both rungs";
            continue;
          }
          EXPECT_TRUE(step.old_rung->text != step.new_rung->text ||
                      step.old_rung->comment != step.new_rung->comment);
          ++reported;
          break;
        case Kind::kAdded:
          EXPECT_FALSE(step.old_rung);
          ++reported;
          break;
        case Kind::kRemoved:
          EXPECT_FALSE(step.new_rung);
          ++reported;
          break;
      }
    }
    EXPECT_EQ(olds.size(), r.old_routine->rungs.size());
    EXPECT_EQ(news.size(), r.new_routine->rungs.size());
    if (olds.size() != r.old_routine->rungs.size() ||
        news.size() != r.new_routine->rungs.size()) {
      continue;
    }
    for (size_t i = 0; i < olds.size(); ++i) {
      EXPECT_EQ(olds[i], &r.old_routine->rungs[i]);
    }
    for (size_t j = 0; j < news.size(); ++j) {
      EXPECT_EQ(news[j], &r.new_routine->rungs[j]);
    }
    // As many rungs matched unchanged as can be.
    EXPECT_EQ(matched, ReferenceLcs(r.old_routine->rungs, r.new_routine->rungs))
        << r.name;
    // The lines outside the rungs are one change, when they differ.
    EXPECT_EQ(r.outside.details.empty(),
              r.old_routine->loose_text == r.new_routine->loose_text);
    if (!r.outside.details.empty()) ++reported;
  }
  EXPECT_EQ(ListChanges(diff).size(), reported);
  EXPECT_EQ(diff.same(), reported == 0);
  return reported;
}

TEST(DiffPropertyTest, RandomProgramsAndEdits) {
  std::mt19937 random(17);
  size_t changes = 0;
  size_t rungs = 0;
  for (uint64_t key = 1; key <= 60; ++key) {
    const std::string old_text = rungwise::testing::RandomListing(
        key, {.lines = 600, .well_formed = key % 3 != 0, .end_mark = true});
    const std::string new_text = Edit(old_text, random);
    const Version a(exports::ReadProgram(old_text, "old.txt"));
    const Version a_again(exports::ReadProgram(old_text, "old.txt"));
    const Version b(exports::ReadProgram(new_text, "new.txt"));
    SCOPED_TRACE("key " + std::to_string(key));
    EXPECT_TRUE(CompareVersions(a, a_again).same());
    changes += CheckPair(a, b);
    changes += CheckPair(b, a);
    for (const Routine& r : a.routines()) rungs += r.rungs.size();
  }
  // The programs have rungs, and the edits change some of them.
  EXPECT_GT(rungs, 60u * 20);
  EXPECT_GT(changes, 60u);
}

}  // namespace
}  // namespace compare
