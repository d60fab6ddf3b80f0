// Listings and helpers shared by the ladder tests.
#ifndef TESTS_LADDER_TEST_LISTINGS_H_
#define TESTS_LADDER_TEST_LISTINGS_H_

#include <string>
#include <vector>

#include "ladder/listing.h"
#include "ladder/recording_canvas.h"

namespace ladder::testing {

// The example rung: a branch of two contacts, a closed contact, a coil.
inline constexpr char kExample[] =
    "SOR\nBST\nXIC I0.0\nNXB\nXIC Q0.0\nBND\nXIO I0.1\nOTE Q0.0\nEOR\nEND\n";

inline Listing Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return Listing::FromBytes(text);
}

// The canvas's operations in their compact form, in order.
inline std::vector<std::string> Ops(const RecordingCanvas& canvas) {
  std::vector<std::string> ops;
  for (const CanvasOp& op : canvas.ops()) ops.push_back(op.ToString());
  return ops;
}

}  // namespace ladder::testing

#endif  // TESTS_LADDER_TEST_LISTINGS_H_
