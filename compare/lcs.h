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
// Past a fixed amount of work (sequences of many thousand numbers with as
// many differences) it settles for a common subsequence found faster: the
// numbers that occur once in each, in order, and the runs next to them.
std::vector<Match> LongestCommonSubsequence(std::span<const int> a,
                                            std::span<const int> b);

}  // namespace compare

#endif  // COMPARE_LCS_H_
