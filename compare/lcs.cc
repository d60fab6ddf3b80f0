#include "compare/lcs.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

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

  void Compare(int a_lo, int a_hi, int b_lo, int b_hi,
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
      MiddleSnake(a_lo, a_hi, b_lo, b_hi, &x, &y, &u, &v);
      Compare(a_lo, x, b_lo, y, out);
      for (int i = x; i < u; ++i) out->push_back({i, y + (i - x)});
      Compare(u, a_hi, v, b_hi, out);
    }
    for (int i = 0; i < suffix; ++i) out->push_back({a_hi + i, b_hi + i});
  }

 private:
  int& Fwd(int64_t k) { return fwd_[static_cast<size_t>(k + offset_)]; }
  int& Bwd(int64_t k) { return bwd_[static_cast<size_t>(k + offset_)]; }

  // The snake (x, y) to (u, v) in the middle of a shortest edit path between
  // the two ranges, which differ at both ends.
  void MiddleSnake(int a_lo, int a_hi, int b_lo, int b_hi, int* x_out,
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
          return;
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
          return;
        }
      }
    }
    // Unreachable: two paths always meet by step d_max.
    *x_out = *u_out = a_lo;
    *y_out = *v_out = b_lo;
  }

  const std::vector<int>& a_;
  const std::vector<int>& b_;
  // The furthest x reached on each diagonal by the forward and the backward
  // search, diagonal k at k + offset_.
  std::vector<int> fwd_;
  std::vector<int> bwd_;
  int64_t offset_ = 0;
};

// The positions of `from` whose number occurs somewhere in `other`: the
// rest can never match, and leaving them out keeps the number of
// differences, and with it the search, small when whole stretches differ.
std::vector<int> Matchable(std::span<const int> from,
                           std::span<const int> other) {
  std::unordered_map<int, bool> present;
  present.reserve(other.size());
  for (const int value : other) present.emplace(value, true);
  std::vector<int> kept;
  kept.reserve(from.size());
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
  searcher.Compare(0, static_cast<int>(a_values.size()), 0,
                   static_cast<int>(b_values.size()), &matches);
  for (Match& match : matches) {
    match = {a_kept[match.old_index], b_kept[match.new_index]};
  }
  return matches;
}

}  // namespace compare
