#include "ladder/pieces.h"

#include <algorithm>
#include <thread>

#include "ladder/tokenizer.h"

namespace ladder {
namespace {

// The first line at or after `line` (> 0), and before `limit`, that
// follows a rung's EOR; `limit` when none does.
size_t LineAfterRungEnd(const Listing& listing, size_t line, size_t limit) {
  Tokens tokens;
  for (; line < limit; ++line) {
    Tokenize(listing.line(line - 1), &tokens, listing.encoding());
    if (!tokens.empty() && tokens[0] == "EOR") return line;
  }
  return limit;
}

}  // namespace

std::vector<LineRange> RungPieces(const Listing& listing, size_t piece_lines) {
  const size_t lines = listing.size();
  const size_t threads =
      std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t count =
      std::clamp<size_t>(lines / std::max<size_t>(piece_lines, 1), 1, threads);
  std::vector<LineRange> pieces;
  for (size_t k = 0; k < count; ++k) {
    const size_t begin =
        k == 0 ? 0 : LineAfterRungEnd(listing, k * (lines / count), lines);
    if (k > 0 && begin >= lines) break;
    if (!pieces.empty() && begin <= pieces.back().begin) continue;
    if (!pieces.empty()) pieces.back().end = begin;
    pieces.push_back({begin, lines});
  }
  return pieces;
}

void OnThreads(size_t count, const std::function<void(size_t)>& work) {
  std::vector<std::jthread> workers;
  for (size_t k = 1; k < count; ++k) workers.emplace_back(work, k);
  if (count > 0) work(0);
}

}  // namespace ladder
