// The parts a listing made from a program of several routines falls into:
// each routine is laid out on its own (its own coil column and right rail)
// and numbers its rungs as the program does, from its own first rung. A
// listing of no such program has none, and is laid out as one.
#ifndef LADDER_SECTIONS_H_
#define LADDER_SECTIONS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ladder {

struct Sections {
  // The line each section begins on, ascending; lines before the first
  // belong to the first.
  std::vector<uint32_t> begins;
  // Where a rung's number is not the one before it plus one (the first rung
  // of every section among them): the rung starting on `line` (its SOR) is
  // numbered `number`, and those after it count on from there. Ascending by
  // line.
  struct Numbering {
    uint32_t line = 0;
    int number = 0;
  };
  std::vector<Numbering> numbering;

  // The section `line` lies in (0 when there is none).
  size_t SectionOf(size_t line) const {
    const auto after = std::upper_bound(begins.begin(), begins.end(), line);
    return after == begins.begin()
               ? 0
               : static_cast<size_t>(after - begins.begin()) - 1;
  }
  // The first numbering at or after `line`.
  size_t NumberingFrom(size_t line) const {
    return static_cast<size_t>(
        std::lower_bound(
            numbering.begin(), numbering.end(), line,
            [](const Numbering& n, size_t at) { return n.line < at; }) -
        numbering.begin());
  }
};

}  // namespace ladder

#endif  // LADDER_SECTIONS_H_
