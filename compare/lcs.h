// The longest common subsequence of two sequences of numbers (each number
// stands for one rung or one instruction), found by Myers' difference
// algorithm in linear space: time grows with the length times the number of
// differences, so two long versions with a few edits compare quickly.
#ifndef COMPARE_LCS_H_
#define COMPARE_LCS_H_

#include <span>
#include <vector>

namespace compare {

// a[old_index] == b[new_index].
struct Match {
  int old_index = 0;
  int new_index = 0;
  friend bool operator==(const Match&, const Match&) = default;
};

// One longest common subsequence, in increasing order of both indices.
// Past a fixed amount of work, which sequences differing in fewer than
// about 16,000 places never reach (the search costs about D * D / 2 steps
// for D differences, beside the length times D of following equal runs),
// it settles for a common subsequence found faster: the numbers that occur
// once in each, in order, and the runs next to them.
std::vector<Match> LongestCommonSubsequence(std::span<const int> a,
                                            std::span<const int> b);

// Of the longest common subsequences, one that leaves the fewest numbers
// without a partner when the numbers between two matches are paired in
// order: the most min(old, new) pairs over the stretches between matches.
// Of two equal numbers, the one that keeps the rest in place is matched.
// Found by a table over the band of diagonals every longest subsequence
// keeps to, as wide as the sequences have differences, when the band holds
// at most 2^27 cells (100,000 numbers with up to 1,300 differences); past
// that, as LongestCommonSubsequence.
std::vector<Match> BalancedCommonSubsequence(std::span<const int> a,
                                             std::span<const int> b);

}  // namespace compare

#endif  // COMPARE_LCS_H_
