// Reads a recorded picture and lists what a reader could not read: a text
// under another text or under a black line drawn after it, a text or black
// line past the right rail, an element crossing a rail. It works from the
// canvas operations alone, not from the layout's numbers.
#ifndef TESTS_SUPPORT_OVERLAP_CHECK_H_
#define TESTS_SUPPORT_OVERLAP_CHECK_H_

#include <string>
#include <vector>

#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"

namespace rungwise::testing {

struct Overlaps {
  int texts = 0;    // texts counted (blank ones left out)
  int covered = 0;  // texts with at least one problem
  // Texts a black line drawn after them touches: on the pixel next to the
  // cell, where its glyphs reach (not counted in `covered`).
  int touched = 0;
  std::vector<std::string> touches;   // the first few
  std::vector<std::string> problems;  // the first few, for failure messages
};

// A text's cell: 7 pixels a GB18030 byte (an operand label S<j>= 17 plus 7
// a digit past the first) by 12 pixels (13 in the 10-point remark font).
Overlaps FindOverlaps(const std::vector<ladder::CanvasOp>& ops);

// The problems found, a line each, for a failure message.
std::string Describe(const Overlaps& overlaps);

// The whole diagram as the view draws it, both rails and every rung.
std::vector<ladder::CanvasOp> WholePicture(ladder::LadderView& ladder);
std::vector<ladder::CanvasOp> WholePicture(const ladder::Listing& listing);

}  // namespace rungwise::testing

#endif  // TESTS_SUPPORT_OVERLAP_CHECK_H_
