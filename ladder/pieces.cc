#include "ladder/pieces.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "ladder/tokenizer.h"

namespace ladder {
namespace {

// The first line at or after `line` (> 0), and before `limit`, that
// follows a rung's EOR; `limit` when none does.
size_t LineAfterRungEnd(const Listing& listing, size_t line, size_t limit) {
  Tokens tokens;
  for (; line < limit; ++line) {
    TokenizeLine(listing, line - 1, &tokens);
    if (!tokens.empty() && tokens[0] == "EOR") return line;
  }
  return limit;
}

}  // namespace

size_t Processors() {
  return std::max<size_t>(1, std::thread::hardware_concurrency());
}

std::vector<LineRange> RungPieces(const Listing& listing, size_t piece_lines) {
  const size_t lines = listing.size();
  const size_t count =
      std::clamp<size_t>(lines / std::max<size_t>(piece_lines, 1), 1,
                         kPiecesPerProcessor * Processors());
  std::vector<LineRange> pieces;
  for (size_t k = 0; k < count; ++k) {
    const size_t from = k * (lines / count);
    // A rung longer than a piece: the search from here would end where the
    // last one did.
    if (k > 0 && from <= pieces.back().begin) continue;
    const size_t begin = k == 0 ? 0 : LineAfterRungEnd(listing, from, lines);
    if (k > 0 && begin >= lines) break;
    if (!pieces.empty() && begin <= pieces.back().begin) continue;
    if (!pieces.empty()) pieces.back().end = begin;
    pieces.push_back({begin, lines});
  }
  return pieces;
}

void OnThreads(size_t count, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next{0};
  // The first failure, on any thread; once there is one, no turn starts.
  std::mutex failed_guard;
  std::exception_ptr failed;
  const auto take_turns = [&] {
    for (size_t k = next++; k < count; k = next++) {
      try {
        work(k);
      } catch (...) {
        // Out of a thread's function an exception ends the process: the
        // caller gets it instead, as it would from its own turn.
        const std::lock_guard<std::mutex> lock(failed_guard);
        if (!failed) failed = std::current_exception();
        next = count;
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    for (size_t t = 1; t < std::min(count, Processors()); ++t) {
      try {
        workers.emplace_back(take_turns);
      } catch (const std::system_error&) {
        break;  // no room for another thread: those there are do the work
      }
    }
    take_turns();
  }  // every worker joined
  if (failed) std::rethrow_exception(failed);
}

}  // namespace ladder
