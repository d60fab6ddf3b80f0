// A long listing cut into pieces that start where rungs end, for passes
// that measure the pieces on threads of their own.
#ifndef LADDER_PIECES_H_
#define LADDER_PIECES_H_

#include <cstddef>
#include <functional>
#include <vector>

#include "ladder/listing.h"

namespace ladder {

struct LineRange {
  size_t begin = 0;
  size_t end = 0;
};

// Pieces a processor measures, at most. Processors are not all as fast
// (on a shared machine some run at half speed), so a piece a processor
// would leave the others waiting for the slowest; with several, the
// quicker take more.
inline constexpr size_t kPiecesPerProcessor = 4;

// Up to kPiecesPerProcessor pieces a processor, each of at least
// `piece_lines` lines and, past the first, starting right after a rung's
// EOR (so that the remarks before a rung go with it); together they cover
// the listing, in order. An empty listing is one empty piece.
std::vector<LineRange> RungPieces(const Listing& listing, size_t piece_lines);

// The processors threads can run on, at least one.
size_t Processors();

// Calls `work(k)` for k in [0, count), taking k in order on up to one
// thread a processor (one of them the calling one), and returns once all
// have returned. When a call throws, on whichever thread, no further call
// starts, and the first exception is thrown here once the others are done.
void OnThreads(size_t count, const std::function<void(size_t)>& work);

}  // namespace ladder

#endif  // LADDER_PIECES_H_
