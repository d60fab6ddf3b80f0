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

// Lines a piece of a listing measured on a thread of its own holds at least.
inline constexpr size_t kRoomPieceLines = 32768;

// The layout that makes room for `listing`: the coil column its widest row
// asks for, and the right rail's column right of what that draws. Columns
// depend only on how far right things reach, never on how far down, and a
// rung's reach only on its own lines, so a long listing is measured in
// pieces of at least `piece_lines` lines, each on a thread of its own and
// each from the state a rung starts with; a piece whose start the pass
// before it does not leave in that state is measured again from the state
// it does leave.
Room RoomColumns(const Listing& listing, size_t piece_lines = kRoomPieceLines);

// Decides the layout of `listing` on its own, by the same passes the
// laid-out diagram makes: the fixed layout checked against FitCheck, then,
// when it does not fit, RoomColumns.
Room PlanRoom(const Listing& listing);

}  // namespace ladder

#endif  // LADDER_ROOM_PLAN_H_
