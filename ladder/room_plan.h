// How a listing is laid out: the fixed layout when its picture shows every
// text whole, otherwise the columns of the layout that makes room.
#ifndef LADDER_ROOM_PLAN_H_
#define LADDER_ROOM_PLAN_H_

#include "ladder/layout.h"
#include "ladder/listing.h"

namespace ladder {

// The right rail's column once room is made: right of the coil column as
// far as the fixed layout has it, and right of the lines (by a wire's
// length) and texts (by a little) that a pass with that coil column and the
// rail at the left rail draws.
int RightRailColumn(int coil_column, int line_right, int text_right);

// Decides the layout of `listing` on its own, by the same passes the
// laid-out diagram makes: the fixed layout checked against FitCheck, then,
// when it does not fit, the coil column and the right rail's column.
Room PlanRoom(const Listing& listing);

}  // namespace ladder

#endif  // LADDER_ROOM_PLAN_H_
