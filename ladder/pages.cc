#include "ladder/pages.h"

#include <algorithm>

#include "ladder/diagram.h"
#include "ladder/layout.h"
#include "ladder/tokenizer.h"

namespace ladder {

std::vector<PageSlice> Paginate(std::span<const int> breaks, int bottom,
                                int page_height) {
  std::vector<PageSlice> pages;
  if (bottom <= 0) return {{0, std::max(page_height, 1)}};
  page_height = std::max(page_height, 1);
  size_t next = 0;  // the first break after the page's top
  int top = 0;
  while (top < bottom) {
    while (next < breaks.size() && breaks[next] <= top) ++next;
    // The last break that still fits on a page starting at `top`. The first
    // page holds at least the first rung, or as much of it as fits: what
    // stands above the first break is no more than the rails' top.
    int end = top;
    for (size_t b = top == 0 ? std::max<size_t>(next, 1) : next;
         b < breaks.size() && breaks[b] - top <= page_height; ++b) {
      end = breaks[b];
    }
    if (bottom - top <= page_height) end = bottom;
    // A piece taller than a page: cut it.
    if (end == top) end = std::min(bottom, top + page_height);
    pages.push_back({top, end});
    top = end;
  }
  return pages;
}

DiagramExtent MeasureDiagram(const Listing& listing) {
  Diagram diagram(listing);
  diagram.LayOutAll();
  DiagramExtent extent;
  if (diagram.error()) extent.error = diagram.error()->what();
  extent.bottom = std::max(diagram.bottom(), 0) + 1;
  int right = std::max(kRightRail + 2, diagram.width());
  Tokens tokens;
  int remarks_top = -1;  // the first remark since the last rung
  bool in_rung = false;
  for (int i = 0; i < diagram.count(); ++i) {
    TokenizeLine(listing, static_cast<size_t>(i), &tokens);
    const std::string_view m = tokens.mnemonic();
    const ElementBox box = diagram.Box(i);
    if (!m.empty() && m != "END") right = std::max(right, box.right + 1);
    if (m == "SOR") {
      extent.breaks.push_back(remarks_top >= 0 ? remarks_top : box.top);
      remarks_top = -1;
      in_rung = true;
    } else if (m == "EOR" || m == "END") {
      in_rung = false;
    } else if (in_rung || m.empty()) {
      continue;
    } else if (m == "//COMM" || m == "//LINE") {
      // A page ends above the remark's text, which a text block draws
      // above its box.
      if (remarks_top < 0) {
        remarks_top = m == "//LINE" ? box.top - kTextBlockRise : box.top;
      }
    } else if (remarks_top >= 0) {
      extent.breaks.push_back(remarks_top);
      remarks_top = -1;
    }
  }
  if (remarks_top >= 0) extent.breaks.push_back(remarks_top);
  std::sort(extent.breaks.begin(), extent.breaks.end());
  extent.breaks.erase(std::unique(extent.breaks.begin(), extent.breaks.end()),
                      extent.breaks.end());
  extent.width = right;
  return extent;
}

}  // namespace ladder
