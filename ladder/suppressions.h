// Findings an engineer has judged and silenced in the program itself: a
// rung comment line "rungwise: ignore RW005" (several identifiers, or
// "all") silences those rules on that rung.
#ifndef LADDER_SUPPRESSIONS_H_
#define LADDER_SUPPRESSIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "ladder/listing.h"

namespace ladder {

class Suppressions {
 public:
  // Reads the comments of every rung of `listing`: the //LINE lines right
  // above its SOR.
  explicit Suppressions(const Listing& listing);

  // Whether rule `rule` is silenced at listing line `line` (from 0), which
  // lies in a rung or in its comment.
  bool Silences(int line, std::string_view rule) const;

 private:
  struct Silenced {
    int first_line = 0;  // the rung's first comment line, or its SOR
    int last_line = 0;   // its EOR
    bool all = false;
    std::vector<std::string> rules;  // identifiers in capitals
  };
  std::vector<Silenced> rungs_;  // in listing order, those with any
};

// The rules a comment's text silences: their identifiers in capitals, or
// "all"; none when it holds no "rungwise: ignore". Every occurrence counts.
std::vector<std::string> SilencedBy(std::string_view comment);

}  // namespace ladder

#endif  // LADDER_SUPPRESSIONS_H_
