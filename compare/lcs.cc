#include "compare/lcs.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace compare {
namespace {

// Finds the matches between ranges of a and b, appending them in order.
class Searcher {
 public:
  Searcher(const std::vector<int>& a, const std::vector<int>& b)
      : a_(a), b_(b) {
    // A search over ranges of n and m numbers visits diagonals -d to d for
    // d up to (n + m + 1) / 2.
    offset_ = static_cast<int64_t>((a.size() + b.size()) / 2) + 2;
    fwd_.resize(static_cast<size_t>(2 * offset_ + 1));
    bwd_.resize(static_cast<size_t>(2 * offset_ + 1));
  }

  // False when the search spent its budget before it was done.
  bool Compare(int a_lo, int a_hi, int b_lo, int b_hi,
               std::vector<Match>* out) {
    // Common ends are matches whatever lies between them.
    while (a_lo < a_hi && b_lo < b_hi && a_[a_lo] == b_[b_lo]) {
      out->push_back({a_lo++, b_lo++});
    }
    int suffix = 0;
    while (a_lo < a_hi - suffix && b_lo < b_hi - suffix &&
           a_[a_hi - 1 - suffix] == b_[b_hi - 1 - suffix]) {
      ++suffix;
    }
    a_hi -= suffix;
    b_hi -= suffix;
    if (a_lo < a_hi && b_lo < b_hi) {
      int x = 0, y = 0, u = 0, v = 0;
      if (!MiddleSnake(a_lo, a_hi, b_lo, b_hi, &x, &y, &u, &v)) return false;
      if (!Compare(a_lo, x, b_lo, y, out)) return false;
      for (int i = x; i < u; ++i) out->push_back({i, y + (i - x)});
      if (!Compare(u, a_hi, v, b_hi, out)) return false;
    }
    for (int i = 0; i < suffix; ++i) out->push_back({a_hi + i, b_hi + i});
    return true;
  }

 private:
  int& Fwd(int64_t k) { return fwd_[static_cast<size_t>(k + offset_)]; }
  int& Bwd(int64_t k) { return bwd_[static_cast<size_t>(k + offset_)]; }

  // The snake (x, y) to (u, v) in the middle of a shortest edit path between
  // the two ranges, which differ at both ends. False when the budget is
  // spent.
  bool MiddleSnake(int a_lo, int a_hi, int b_lo, int b_hi, int* x_out,
                   int* y_out, int* u_out, int* v_out) {
    const int n = a_hi - a_lo;
    const int m = b_hi - b_lo;
    const int delta = n - m;
    const bool odd = (delta & 1) != 0;
    // Diagonal k holds the points with x - y == k; x counts from a_lo.
    const int d_max = (n + m + 1) / 2;
    Fwd(1) = 0;
    Bwd(1) = 0;
    for (int d = 0; d <= d_max; ++d) {
      budget_ -= 2 * (int64_t{d} + 1);
      if (budget_ < 0) return false;
      for (int k = -d; k <= d; k += 2) {
        int x = (k == -d || (k != d && Fwd(k - 1) < Fwd(k + 1)))
                    ? Fwd(k + 1)
                    : Fwd(k - 1) + 1;
        int y = x - k;
        const int x0 = x, y0 = y;
        while (x < n && y < m && a_[a_lo + x] == b_[b_lo + y]) ++x, ++y;
        Fwd(k) = x;
        // The backward search of step d - 1 covers diagonals
        // delta - (d - 1) to delta + (d - 1).
        const int back_k = delta - k;
        if (odd && back_k >= -(d - 1) && back_k <= d - 1 &&
            x + Bwd(back_k) >= n) {
          *x_out = a_lo + x0;
          *y_out = b_lo + y0;
          *u_out = a_lo + x;
          *v_out = b_lo + y;
          return true;
        }
      }
      for (int k = -d; k <= d; k += 2) {
        // x and y count back from the ends of the ranges.
        int x = (k == -d || (k != d && Bwd(k - 1) < Bwd(k + 1)))
                    ? Bwd(k + 1)
                    : Bwd(k - 1) + 1;
        int y = x - k;
        const int x0 = x, y0 = y;
        while (x < n && y < m && a_[a_hi - 1 - x] == b_[b_hi - 1 - y]) {
          ++x, ++y;
        }
        Bwd(k) = x;
        const int fwd_k = delta - k;
        if (!odd && fwd_k >= -d && fwd_k <= d && x + Fwd(fwd_k) >= n) {
          *x_out = a_hi - x;
          *y_out = b_hi - y;
          *u_out = a_hi - x0;
          *v_out = b_hi - y0;
          return true;
        }
      }
    }
    // Unreachable: two paths always meet by step d_max.
    return false;
  }

  const std::vector<int>& a_;
  const std::vector<int>& b_;
  // The furthest x reached on each diagonal by the forward and the backward
  // search, diagonal k at k + offset_.
  std::vector<int> fwd_;
  std::vector<int> bwd_;
  int64_t offset_ = 0;
  // Diagonal steps left. Versions with many differences in one long
  // routine (its rungs reordered) would take time that grows with the
  // square of its length.
  int64_t budget_ = int64_t{1} << 27;
};

// A common subsequence found fast, not always a longest one: the numbers
// that occur once in each sequence, as many of them as keep their order
// (a longest increasing subsequence), then the equal runs next to them.
std::vector<Match> UniqueAnchors(const std::vector<int>& a,
                                 const std::vector<int>& b) {
  std::unordered_map<int, std::pair<int, int>> seen;  // count, index in a
  for (size_t i = 0; i < a.size(); ++i) {
    auto& [count, index] = seen[a[i]];
    ++count;
    index = static_cast<int>(i);
  }
  std::unordered_map<int, std::pair<int, int>> in_b;
  for (size_t j = 0; j < b.size(); ++j) {
    auto& [count, index] = in_b[b[j]];
    ++count;
    index = static_cast<int>(j);
  }
  std::vector<Match> pairs;
  for (const auto& [value, a_seen] : seen) {
    const auto found = in_b.find(value);
    if (a_seen.first == 1 && found != in_b.end() && found->second.first == 1) {
      pairs.push_back({a_seen.second, found->second.second});
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const Match& x, const Match& y) {
    return x.old_index < y.old_index;
  });
  // Patience sorting: tails[l] is the pair ending the best run of l + 1.
  std::vector<int> tails, previous(pairs.size(), -1);
  for (size_t p = 0; p < pairs.size(); ++p) {
    const auto at = std::lower_bound(
        tails.begin(), tails.end(), pairs[p].new_index,
        [&](int t, int value) { return pairs[t].new_index < value; });
    if (at != tails.begin()) previous[p] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(static_cast<int>(p));
    } else {
      *at = static_cast<int>(p);
    }
  }
  std::vector<Match> anchors;
  for (int p = tails.empty() ? -1 : tails.back(); p >= 0; p = previous[p]) {
    anchors.push_back(pairs[p]);
  }
  std::reverse(anchors.begin(), anchors.end());
  // Between two anchors, the equal numbers at either end of the gap.
  std::vector<Match> matches;
  int i = 0, j = 0;
  const auto gap = [&](int a_end, int b_end) {
    int i_end = a_end, j_end = b_end;
    while (i < i_end && j < j_end && a[i] == b[j])
      matches.push_back({i++, j++});
    std::vector<Match> tail;
    while (i < i_end && j < j_end && a[i_end - 1] == b[j_end - 1]) {
      tail.push_back({--i_end, --j_end});
    }
    matches.insert(matches.end(), tail.rbegin(), tail.rend());
  };
  for (const Match& anchor : anchors) {
    gap(anchor.old_index, anchor.new_index);
    matches.push_back(anchor);
    i = anchor.old_index + 1;
    j = anchor.new_index + 1;
  }
  gap(static_cast<int>(a.size()), static_cast<int>(b.size()));
  return matches;
}

// The positions of `from` whose number occurs somewhere in `other`: the
// rest can never match, and leaving them out keeps the number of
// differences, and with it the search, small when whole stretches differ.
std::vector<int> Matchable(std::span<const int> from,
                           std::span<const int> other) {
  std::vector<int> kept;
  kept.reserve(from.size());
  if (other.empty() || from.empty()) return kept;
  const auto [low, high] = std::minmax_element(other.begin(), other.end());
  // Numbers handed out in turn (a rung's, a line's) fill a short range: a
  // flag for each number of the range, else a set.
  const int64_t range = int64_t{*high} - *low + 1;
  if (range <= 4 * static_cast<int64_t>(other.size() + from.size())) {
    std::vector<char> present(static_cast<size_t>(range), 0);
    for (const int value : other)
      present[static_cast<size_t>(value - *low)] = 1;
    for (size_t i = 0; i < from.size(); ++i) {
      if (from[i] >= *low && from[i] <= *high &&
          present[static_cast<size_t>(from[i] - *low)]) {
        kept.push_back(static_cast<int>(i));
      }
    }
    return kept;
  }
  std::unordered_set<int> present(other.begin(), other.end());
  for (size_t i = 0; i < from.size(); ++i) {
    if (present.contains(from[i])) kept.push_back(static_cast<int>(i));
  }
  return kept;
}

}  // namespace

std::vector<Match> LongestCommonSubsequence(std::span<const int> a,
                                            std::span<const int> b) {
  // Equal sequences are the common case; skip the tables for them.
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin())) {
    std::vector<Match> all(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
      all[i] = {static_cast<int>(i), static_cast<int>(i)};
    }
    return all;
  }
  const std::vector<int> a_kept = Matchable(a, b);
  const std::vector<int> b_kept = Matchable(b, a);
  std::vector<int> a_values(a_kept.size());
  std::vector<int> b_values(b_kept.size());
  for (size_t i = 0; i < a_kept.size(); ++i) a_values[i] = a[a_kept[i]];
  for (size_t i = 0; i < b_kept.size(); ++i) b_values[i] = b[b_kept[i]];
  std::vector<Match> matches;
  Searcher searcher(a_values, b_values);
  if (!searcher.Compare(0, static_cast<int>(a_values.size()), 0,
                        static_cast<int>(b_values.size()), &matches)) {
    matches = UniqueAnchors(a_values, b_values);
  }
  for (Match& match : matches) {
    match = {a_kept[match.old_index], b_kept[match.new_index]};
  }
  return matches;
}

namespace {

// The largest band BalancedCommonSubsequence fills: 32 MiB of choices.
constexpr int64_t kLargestBand = int64_t{1} << 27;

// A subsequence's score: matches first, then pairs between them.
int64_t Score(int64_t matches, int64_t pairs) { return matches << 32 | pairs; }

}  // namespace

std::vector<Match> BalancedCommonSubsequence(std::span<const int> a,
                                             std::span<const int> b) {
  std::vector<Match> longest = LongestCommonSubsequence(a, b);
  const int64_t n = static_cast<int64_t>(a.size());
  const int64_t m = static_cast<int64_t>(b.size());
  const int64_t length = static_cast<int64_t>(longest.size());
  // Every alignment with `length` matches removes at most n - length and
  // adds at most m - length, so its cells (i, j) keep i - j within these.
  const int64_t k_low = -(m - length);
  const int64_t k_high = n - length;
  const int64_t width = k_high - k_low + 1;
  if (width == 1 || (n + 1) * width > kLargestBand) return longest;
  // best over the cells of row i + 1 and row i, by diagonal k - k_low; the
  // choice made at each cell, two bits: 0 match or pair, 1 skip a's, 2
  // skip b's.
  constexpr int64_t kNone = std::numeric_limits<int64_t>::min() / 2;
  std::vector<int64_t> below(static_cast<size_t>(width), kNone);
  std::vector<int64_t> row(static_cast<size_t>(width), kNone);
  std::vector<uint8_t> choices(static_cast<size_t>(((n + 1) * width + 3) / 4));
  const auto set_choice = [&](int64_t i, int64_t d, uint8_t choice) {
    const int64_t cell = i * width + d;
    choices[static_cast<size_t>(cell / 4)] |=
        static_cast<uint8_t>(choice << (2 * (cell % 4)));
  };
  const auto choice_at = [&](int64_t i, int64_t d) {
    const int64_t cell = i * width + d;
    return (choices[static_cast<size_t>(cell / 4)] >> (2 * (cell % 4))) & 3;
  };
  for (int64_t i = n; i >= 0; --i) {
    std::fill(row.begin(), row.end(), kNone);
    // Cells of row i in the band, j = i - k, from the right.
    const int64_t j_low = std::max<int64_t>(0, i - k_high);
    const int64_t j_high = std::min<int64_t>(m, i - k_low);
    for (int64_t j = j_high; j >= j_low; --j) {
      const int64_t d = i - j - k_low;
      if (i == n && j == m) {
        row[static_cast<size_t>(d)] = 0;
        continue;
      }
      int64_t value = kNone;
      uint8_t choice = 0;
      if (i < n && j < m && below[static_cast<size_t>(d)] != kNone) {
        value = below[static_cast<size_t>(d)] +
                (a[static_cast<size_t>(i)] == b[static_cast<size_t>(j)]
                     ? Score(1, 0)
                     : Score(0, 1));
      }
      if (i < n && d + 1 < width && below[static_cast<size_t>(d + 1)] > value) {
        value = below[static_cast<size_t>(d + 1)];
        choice = 1;
      }
      if (j < m && d > 0 && row[static_cast<size_t>(d - 1)] > value) {
        value = row[static_cast<size_t>(d - 1)];
        choice = 2;
      }
      row[static_cast<size_t>(d)] = value;
      set_choice(i, d, choice);
    }
    std::swap(row, below);
  }
  // `below` now holds row 0.
  if ((below[static_cast<size_t>(-k_low)] >> 32) != length) return longest;
  std::vector<Match> matches;
  matches.reserve(longest.size());
  int64_t i = 0, j = 0;
  while (i < n || j < m) {
    const int64_t d = i - j - k_low;
    switch (choice_at(i, d)) {
      case 0:
        if (a[static_cast<size_t>(i)] == b[static_cast<size_t>(j)]) {
          matches.push_back({static_cast<int>(i), static_cast<int>(j)});
        }
        ++i, ++j;
        break;
      case 1:
        ++i;
        break;
      default:
        ++j;
        break;
    }
  }
  return matches;
}

}  // namespace compare
