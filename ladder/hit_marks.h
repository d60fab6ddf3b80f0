// The marks behind every hit of a Find: a light fill over each element that
// shows the text, drawn in exclusive-or mode over the diagram so that what
// it covers stays readable (white becomes light blue, black stays dark).
#ifndef LADDER_HIT_MARKS_H_
#define LADDER_HIT_MARKS_H_

#include <string_view>
#include <vector>

#include "ladder/canvas.h"
#include "ladder/find.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"

namespace ladder {

// Combined with the picture by exclusive-or: white (255, 255, 255) becomes
// (191, 223, 255).
inline constexpr Color kHitFill{64, 32, 0};

// Fills the box of each of `hits` (FindAll's lines, all before `count`
// drawn) that meets the canvas's picture, as FoundBox finds it, on a canvas
// whose origin is the drawing's. Returns whether it drew anything.
bool DrawHitMarks(Canvas& canvas, const Listing& listing, const BoxTable& table,
                  int count, const std::vector<int>& hits,
                  std::string_view text, const FindOptions& options);

}  // namespace ladder

#endif  // LADDER_HIT_MARKS_H_
