// How a listing is laid out: the fixed layout when its picture shows every
// text whole, otherwise the columns of the layout that makes room.
#ifndef LADDER_ROOM_PLAN_H_
#define LADDER_ROOM_PLAN_H_

#include <cstddef>

#include "ladder/layout.h"
#include "ladder/listing.h"

namespace ladder {

// The right rail's column once room is made: right of the coil column as
// far as the fixed layout has it, and right of the lines (by a wire's
// length) and texts (by a little) that a pass with that coil column and the
// rail at the left rail draws.
int RightRailColumn(int coil_column, int line_right, int text_right);

// Lines a piece of a listing measured or checked on threads holds at least.
inline constexpr size_t kRoomPieceLines = 8192;

// The layout that makes room for `listing`: the coil column its widest row
// asks for, and the right rail's column right of what that draws, both
// from one pass (see kUnshifted). Columns
// depend only on how far right things reach, never on how far down, and a
// rung's reach only on its own lines, so a long listing is measured in
// pieces of at least `piece_lines` lines, on threads (see RungPieces), each
// from the state a rung starts with; a piece whose start the pass
// before it does not leave in that state is measured again from the state
// it does leave.
Room RoomColumns(const Listing& listing, size_t piece_lines = kRoomPieceLines);

// Whether the fixed layout of `listing` shows every text whole, by
// FitCheck. A long listing is checked in pieces too, each from the start of
// a rung as if the rungs before it were not there (the layout below a rung
// start is the same, moved down), and the check of the piece before goes on
// into the next until it holds no cell of its own; a piece whose start is
// not such a rung start is checked again from where the one before ends.
bool FixedLayoutFits(const Listing& listing,
                     size_t piece_lines = kRoomPieceLines);

// Decides the layout of `listing` on its own: the fixed layout when it
// fits, else RoomColumns.
Room PlanRoom(const Listing& listing, size_t piece_lines = kRoomPieceLines);

}  // namespace ladder

#endif  // LADDER_ROOM_PLAN_H_
