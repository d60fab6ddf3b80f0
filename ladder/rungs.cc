#include "ladder/rungs.h"

#include <algorithm>

#include "ladder/tokenizer.h"

namespace ladder {

RungTable::RungTable(const Listing& listing) {
  Tokens tokens;
  int counter = 0;  // the number the next EOR draws
  bool open = false;
  const int lines = static_cast<int>(listing.size());
  for (int i = 0; i < lines; ++i) {
    TokenizeLine(listing, i, &tokens);
    const std::string_view mnemonic = tokens.mnemonic();
    if (mnemonic == "SOR") {
      if (open) rungs_.back().last_line = i - 1;
      rungs_.push_back({i, i, counter});
      open = true;
    } else if (mnemonic == "EOR") {
      if (open) rungs_.back().last_line = i;
      open = false;
      ++counter;
    } else if (mnemonic == "END") {
      if (open) rungs_.back().last_line = i - 1;
      open = false;
    } else if (open) {
      rungs_.back().last_line = i;
    }
  }
}

const Rung* RungTable::RungOfLine(int line) const {
  const auto after = std::upper_bound(
      rungs_.begin(), rungs_.end(), line,
      [](int l, const Rung& rung) { return l < rung.sor_line; });
  if (after == rungs_.begin()) return nullptr;
  const Rung& rung = *(after - 1);
  return line <= rung.last_line ? &rung : nullptr;
}

const Rung* RungTable::RungNumbered(int number) const {
  for (const Rung& rung : rungs_) {
    if (rung.number == number) return &rung;
  }
  return nullptr;
}

}  // namespace ladder
