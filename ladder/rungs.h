// The rungs of a listing as the diagram numbers them: the counter drawn at
// each EOR starts at 0 and counts every EOR, so numbers run on across
// routines of an export.
#ifndef LADDER_RUNGS_H_
#define LADDER_RUNGS_H_

#include <optional>
#include <vector>

#include "ladder/listing.h"

namespace ladder {

struct Rung {
  int sor_line = 0;   // the rung's SOR line, from 0
  int last_line = 0;  // its EOR, or the line before the next SOR or END
  int number = 0;     // the number the diagram shows for it
};

class RungTable {
 public:
  explicit RungTable(const Listing& listing);

  const std::vector<Rung>& rungs() const { return rungs_; }
  // The rung that holds `line` (its SOR to its EOR), or null.
  const Rung* RungOfLine(int line) const;
  // The rung the diagram numbers `number`, or null.
  const Rung* RungNumbered(int number) const;

 private:
  std::vector<Rung> rungs_;  // in listing order
};

}  // namespace ladder

#endif  // LADDER_RUNGS_H_
