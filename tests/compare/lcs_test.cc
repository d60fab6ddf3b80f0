// The subsequence search against the textbook table on small sequences.
#include "compare/lcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace compare {
namespace {

// The length of a longest common subsequence by the quadratic table.
int ReferenceLength(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<std::vector<int>> t(a.size() + 1,
                                  std::vector<int>(b.size() + 1, 0));
  for (size_t i = a.size(); i-- > 0;) {
    for (size_t j = b.size(); j-- > 0;) {
      t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1
                             : std::max(t[i + 1][j], t[i][j + 1]);
    }
  }
  return t[0][0];
}

// Matches in order, of equal numbers, within bounds.
void ExpectCommonSubsequence(const std::vector<int>& a,
                             const std::vector<int>& b,
                             const std::vector<Match>& matches) {
  for (size_t k = 0; k < matches.size(); ++k) {
    const Match& m = matches[k];
    ASSERT_GE(m.old_index, 0);
    ASSERT_LT(static_cast<size_t>(m.old_index), a.size());
    ASSERT_GE(m.new_index, 0);
    ASSERT_LT(static_cast<size_t>(m.new_index), b.size());
    EXPECT_EQ(a[m.old_index], b[m.new_index]);
    if (k > 0) {
      EXPECT_LT(matches[k - 1].old_index, m.old_index);
      EXPECT_LT(matches[k - 1].new_index, m.new_index);
    }
  }
}

TEST(LcsTest, SmallCases) {
  struct Case {
    std::vector<int> a, b;
    std::vector<Match> expected;
  };
  const Case cases[] = {
      {{}, {}, {}},
      {{1, 2, 3}, {}, {}},
      {{}, {1}, {}},
      {{1, 2, 3}, {1, 2, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{1, 2, 3}, {4, 5, 6}, {}},
      // One inserted: everything else still matches.
      {{1, 2, 3}, {1, 9, 2, 3}, {{0, 0}, {1, 2}, {2, 3}}},
      {{1, 9, 2, 3}, {1, 2, 3}, {{0, 0}, {2, 1}, {3, 2}}},
      // One replaced.
      {{1, 2, 3}, {1, 7, 3}, {{0, 0}, {2, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongestCommonSubsequence(c.a, c.b), c.expected);
  }
}

TEST(LcsTest, AgreesWithTheTableOnRandomSequences) {
  std::mt19937 random(17);
  for (int round = 0; round < 3000; ++round) {
    // Few distinct values make many equal elements and many ties.
    const int alphabet = 1 + static_cast<int>(random() % 6);
    std::vector<int> a(random() % 25), b(random() % 25);
    for (int& v : a) v = static_cast<int>(random() % alphabet);
    for (int& v : b) v = static_cast<int>(random() % alphabet);
    const std::vector<Match> matches = LongestCommonSubsequence(a, b);
    ExpectCommonSubsequence(a, b, matches);
    EXPECT_EQ(static_cast<int>(matches.size()), ReferenceLength(a, b))
        << "round " << round;
  }
}

TEST(LcsTest, LongSequencesWithFewEditsMatchAllButTheEdits) {
  std::vector<int> a(100000);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int>(i % 977);
  std::vector<int> b = a;
  b.insert(b.begin() + 3, -1);  // inserted near the top
  b.erase(b.begin() + 50000);   // deleted in the middle
  b[90000] = -2;                // replaced near the end
  const std::vector<Match> matches = LongestCommonSubsequence(a, b);
  ExpectCommonSubsequence(a, b, matches);
  EXPECT_EQ(matches.size(), a.size() - 2);
}

TEST(LcsTest, ManyDifferencesStillGiveACommonSubsequenceQuickly) {
  // Every number once, in the opposite order, then a long run kept in
  // order: the search gives up its budget and settles for the numbers in
  // order, which here are a longest subsequence too.
  std::vector<int> a, b;
  for (int i = 0; i < 60000; ++i) a.push_back(i);
  for (int i = 0; i < 60000; ++i) b.push_back(59999 - i);
  for (int i = 0; i < 1000; ++i) {
    a.push_back(100000 + i);
    b.push_back(100000 + i);
  }
  const std::vector<Match> matches = LongestCommonSubsequence(a, b);
  ExpectCommonSubsequence(a, b, matches);
  EXPECT_EQ(matches.size(), 1001u);
}

// The most matches, then the most pairs between them, over every
// alignment, by the quadratic table: {matches, pairs}.
std::pair<int, int> ReferenceBalance(const std::vector<int>& a,
                                     const std::vector<int>& b) {
  std::vector<std::vector<std::pair<int, int>>> t(
      a.size() + 1, std::vector<std::pair<int, int>>(b.size() + 1));
  for (size_t i = a.size() + 1; i-- > 0;) {
    for (size_t j = b.size() + 1; j-- > 0;) {
      std::pair<int, int> best{0, 0};
      if (i < a.size()) best = std::max(best, t[i + 1][j]);
      if (j < b.size()) best = std::max(best, t[i][j + 1]);
      if (i < a.size() && j < b.size()) {
        std::pair<int, int> step = t[i + 1][j + 1];
        ++(a[i] == b[j] ? step.first : step.second);
        best = std::max(best, step);
      }
      t[i][j] = best;
    }
  }
  return t[0][0];
}

// Pairs between the matches when each stretch between two is paired in
// order.
int PairsBetween(const std::vector<int>& a, const std::vector<int>& b,
                 const std::vector<Match>& matches) {
  int pairs = 0, i = 0, j = 0;
  for (const Match& m : matches) {
    pairs += std::min(m.old_index - i, m.new_index - j);
    i = m.old_index + 1;
    j = m.new_index + 1;
  }
  return pairs + std::min(static_cast<int>(a.size()) - i,
                          static_cast<int>(b.size()) - j);
}

TEST(LcsTest, BalancedIsALongestWithTheMostPairs) {
  std::mt19937 random(29);
  for (int round = 0; round < 3000; ++round) {
    const int alphabet = 1 + static_cast<int>(random() % 6);
    std::vector<int> a(random() % 25), b(random() % 25);
    for (int& v : a) v = static_cast<int>(random() % alphabet);
    for (int& v : b) v = static_cast<int>(random() % alphabet);
    const std::vector<Match> matches = BalancedCommonSubsequence(a, b);
    ExpectCommonSubsequence(a, b, matches);
    const auto [length, pairs] = ReferenceBalance(a, b);
    EXPECT_EQ(static_cast<int>(matches.size()), length) << "round " << round;
    EXPECT_EQ(PairsBetween(a, b, matches), pairs) << "round " << round;
  }
}

// Of two equal numbers, the one in place is matched: 1 2 3 4 against
// 4 2 5 matches the 2, so that 1 and 4, 3 and 5 pair, and not the 4, which
// would leave five without a partner.
TEST(LcsTest, BalancedMatchesTheNumberThatStayed) {
  EXPECT_EQ(BalancedCommonSubsequence(std::vector<int>{1, 2, 3, 4},
                                      std::vector<int>{4, 2, 5}),
            (std::vector<Match>{{1, 1}}));
  EXPECT_EQ(BalancedCommonSubsequence(std::vector<int>{4, 2, 5},
                                      std::vector<int>{1, 2, 3, 4}),
            (std::vector<Match>{{1, 1}}));
}

// 100,000 numbers of few values (many ties, short runs) with 999
// differences, 333 of each kind of edit: still a longest subsequence,
// matching all but the edits.
TEST(LcsTest, ALongSequenceWithManyEditsIsComparedExactly) {
  std::mt19937 random(31);
  std::vector<int> a(100000);
  for (int& v : a) v = static_cast<int>(random() % 4);
  std::vector<int> b = a;
  // From the end, so that the places stay apart and in range.
  for (int e = 0; e < 333; ++e) {
    const size_t at = b.size() - 100 - static_cast<size_t>(e) * 299;
    b[at] = 1000 + e;                                             // replaced
    b.insert(b.begin() + static_cast<long>(at - 100), 2000 + e);  // inserted
    b.erase(b.begin() + static_cast<long>(at - 200));             // deleted
  }
  // Each replacement is one difference less than a removal and an
  // insertion would be, so the longest common subsequence has all the
  // numbers of a but the 333 replaced and the 333 deleted.
  for (const auto& matches :
       {LongestCommonSubsequence(a, b), BalancedCommonSubsequence(a, b)}) {
    ExpectCommonSubsequence(a, b, matches);
    EXPECT_EQ(matches.size(), a.size() - 666);
  }
}

}  // namespace
}  // namespace compare
