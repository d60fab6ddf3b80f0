// The picture of what changed: for each changed rung the old rung above the
// new one, each laid out as a listing of its own by the same pass as the
// diagram, the elements that differ framed in the mark colour, routine and
// rung numbers above them, and the unchanged rungs between folded into one
// line "n rungs unchanged".
#ifndef COMPARE_CHANGE_SHEET_H_
#define COMPARE_CHANGE_SHEET_H_

#include <string>

#include "compare/diff.h"
#include "ladder/canvas.h"
#include "ladder/layout.h"

namespace compare {

// Orange: the diagram draws in black, red, green, blue and pink.
inline constexpr ladder::Color kChangeMark{255, 128, 0};
// The folded lines and the labels of the versions.
inline constexpr ladder::Color kNoteGray{110, 110, 110};

// The frame, in the mark colour, around a marked line's box: 2 pixels
// out, and for a //LINE comment, whose first line of text starts 5 above
// its box, 7 above it.
ladder::ElementBox MarkFrame(const ladder::ElementBox& box, bool comment);

// The narrowest sheet; a wider rung widens it.
inline constexpr int kSheetWidth = 800;

struct SheetSize {
  int width = kSheetWidth;
  int height = 0;
};

// Draws the sheet from its top (canvas origin 0, 0) and returns the size it
// needs. `old_name` and `new_name` head it. Drawing it first on a canvas
// that only records gives the size to make the real one.
SheetSize DrawChangeSheet(ladder::Canvas& canvas, const Version& old_version,
                          const Version& new_version, const ProgramDiff& diff,
                          const std::string& old_name,
                          const std::string& new_name);

}  // namespace compare

#endif  // COMPARE_CHANGE_SHEET_H_
