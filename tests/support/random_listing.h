// Ladder listings made from a number, for tests and benchmarks: rungs of
// contacts, coils, branch groups nested in either row, blocks, remarks and
// text blocks, like those of a real program.
#ifndef TESTS_SUPPORT_RANDOM_LISTING_H_
#define TESTS_SUPPORT_RANDOM_LISTING_H_

#include <cstdint>
#include <string>

namespace rungwise::testing {

struct ListingShape {
  size_t lines = 1000;      // at least this many, then the rung is finished
  bool well_formed = true;  // false: sprinkle stray and broken lines
  bool end_mark = true;     // finish with END
  bool terse = false;       // two-character tags, short blocks, no remarks
  // Tags of 20 to 40 characters, blocks of 6 to 12 operands and longer
  // comments, as exported programs have; off, the short hand-made kind.
  bool real_length = false;
};

std::string RandomListing(uint64_t key, const ListingShape& shape = {});

}  // namespace rungwise::testing

#endif  // TESTS_SUPPORT_RANDOM_LISTING_H_
