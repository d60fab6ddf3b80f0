// Cutting the whole diagram into pages, for printing and for PDF: a page
// ends between rungs, and a rung is cut only when it is taller than a page.
#ifndef LADDER_PAGES_H_
#define LADDER_PAGES_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ladder/listing.h"

namespace ladder {

// Diagram rows [top, bottom) shown on one page.
struct PageSlice {
  int top = 0;
  int bottom = 0;
  friend bool operator==(const PageSlice&, const PageSlice&) = default;
};

// Cuts rows [0, bottom) into pages of at most `page_height` rows. `breaks`
// (ascending) are the rows where a page may end; pages are filled with as
// many whole pieces between breaks as fit, and a piece taller than a page
// starts a page of its own and is cut every `page_height` rows.
std::vector<PageSlice> Paginate(std::span<const int> breaks, int bottom,
                                int page_height);

// What pagination needs of a laid-out listing.
struct DiagramExtent {
  // Where a rung begins, with the remarks right above it: the top of the
  // first remark before the rung's SOR, else the top of the SOR's strip.
  std::vector<int> breaks;
  int width = 0;   // rows are this many pixels wide, right rail included
  int bottom = 0;  // one past the diagram's last row
  std::optional<std::string> error;  // the line that stops the drawing
};

DiagramExtent MeasureDiagram(const Listing& listing);

}  // namespace ladder

#endif  // LADDER_PAGES_H_
