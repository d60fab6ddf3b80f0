// The selection: the entries of the element box table a press or a drag met.
#ifndef LADDER_SELECTION_H_
#define LADDER_SELECTION_H_

namespace ladder {

// Indices into the element box table; every entry from first to last is
// selected. -1 when nothing is.
struct Selection {
  int first = -1;
  int last = -1;
  friend bool operator==(const Selection&, const Selection&) = default;
};

}  // namespace ladder

#endif  // LADDER_SELECTION_H_
