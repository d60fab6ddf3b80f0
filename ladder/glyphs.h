// Drawing primitives and the glyphs of ladder elements. The glyph routines
// take the caller's x cursor and row height by reference: they move the
// cursor past what they drew and raise the row height to what they need.
#ifndef LADDER_GLYPHS_H_
#define LADDER_GLYPHS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/canvas.h"

namespace ladder {

void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2);
void DrawLabel(Canvas& canvas, int x, int y, std::string_view utf8);
// The circle of diameter `d` (truncated to even) centred on (cx, cy).
void DrawCircle(Canvas& canvas, int cx, int cy, int d);

struct TextSize {
  int width = 0;
  int height = 0;
};
// A fixed estimate, not a font measurement: 7 pixels for each byte the text
// takes in GB18030, 15 high; a replacement mark (U+FFFD), shown for a byte
// that decoded to nothing, counts as that one byte. A listing saved as UTF-8
// therefore lays out as the same listing saved as GB18030.
TextSize MeasureText(std::string_view utf8);

enum class ElementKind {
  kNormallyOpen,    // XIC
  kNormallyClosed,  // XIO
  kCoil,            // OTE
  kLatchCoil,       // OTL
  kUnlatchCoil,     // OTU
};

// A contact or coil at `cursor` on the row whose wire runs at `y`, with its
// tag above it.
void DrawElement(Canvas& canvas, int& cursor, int y, ElementKind kind,
                 std::string_view tag, int& row_height);

// One operand row of a function block: the label S<j> (or the operand's
// name) and the value token, and the description of the tag it names,
// shown above the row.
struct OperandPair {
  std::string label;
  std::string value;
  std::string description = {};
};

// Descriptions of tags are drawn in their own colour, in the labels' font.
inline constexpr Color kDescriptionColor{0, 110, 140};
// At most this many lines of a description are shown.
inline constexpr int kDescriptionLines = 3;
// The lines of `utf8` shown in `width` pixels (MeasureText's measure): its
// own lines, each wrapped at spaces (a word wider than the width is cut),
// at most kDescriptionLines of them; where text is left over, the last
// line ends with an ellipsis.
std::vector<std::string> DescriptionLines(std::string_view utf8, int width);
// Draws `lines` one above the other (12 pixels a line) from x, the last
// ending where a text drawn at y begins: the first starts 12 * lines.size()
// above y.
void DrawDescription(Canvas& canvas, int x, int y,
                     const std::vector<std::string>& lines);

// A function-block box 50 pixels tall at `cursor`, its name straddling the
// top edge and one row of labels for each of the `n` operand pairs.
void DrawBlock(Canvas& canvas, int& cursor, int y, std::string_view name, int n,
               const std::vector<OperandPair>& pairs, int& row_height);

// A function-block box sized to what it holds, for listings the fixed box
// cannot show: the values start after the widest label and the box reaches
// past the longest value; from four rows on it grows down to hold them all.
// With short texts and fewer than four rows it is DrawBlock's box.
void DrawRoomyBlock(Canvas& canvas, int& cursor, int y, std::string_view name,
                    const std::vector<OperandPair>& pairs, int& row_height);

// Where a function block's operand row j (from 1) has its texts' top, for
// a block whose row's wire is at `y`; the block's box starts 20 above the
// wire.
inline constexpr int kBlockTopAboveWire = 20;
constexpr int64_t OperandRowY(int64_t y, int64_t j) { return y + 12 * j - 23; }

// The width an operand row's label S<j>= counts: 17 pixels for one digit,
// so that it may touch its value, and 7 more for each further digit.
int OperandLabelWidth(size_t j);
// The width of the label `label` (with its "=") of row j: S<j> as above,
// a name its measure and a little room before the value.
int OperandLabelWidth(std::string_view label, size_t j);

}  // namespace ladder

#endif  // LADDER_GLYPHS_H_
