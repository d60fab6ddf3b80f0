// The rung layout pass: one walk over the listing that draws the ladder
// diagram line by line and records the box each line's element covers.
#ifndef LADDER_LAYOUT_H_
#define LADDER_LAYOUT_H_

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ladder/canvas.h"
#include "ladder/glyphs.h"
#include "ladder/listing.h"
#include "ladder/tokenizer.h"

namespace ladder {

// Picture pixels, bounds inclusive; entry i belongs to listing line i.
struct ElementBox {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  friend bool operator==(const ElementBox&, const ElementBox&) = default;
};

inline constexpr int kLeftRail = 50;
inline constexpr int kRightRail = 750;
inline constexpr int kCoilColumn = 660;
// Where remarks and comments start.
inline constexpr int kTextLeft = 57;
// A text block (//LINE) draws its first line this many rows above the top
// of its box.
inline constexpr int kTextBlockRise = 5;
// A line at least this long is cut into tokens once for all the pictures
// that meet it.
inline constexpr size_t kLongLine = size_t{1} << 16;
// Where the rows of a wrapped rung go on, on each band below its first:
// right of their markers, clear of the left rail.
inline constexpr int kContinueX = kLeftRail + 20;

// The columns of one section of a listing (see Sections) once room is made.
struct Columns {
  int coil_column = kCoilColumn;
  int right_rail = kRightRail;
  friend bool operator==(const Columns&, const Columns&) = default;
};

// How a pass makes room for what does not fit the fixed layout. The default
// is the fixed layout itself; with `widen`, cells grow to their texts,
// blocks to their operands, text blocks push what follows down, and coils
// and the right rail stand in the given columns. A listing of sections has
// the columns of each in `sections`, and the widest of them above.
struct Room {
  bool widen = false;
  int coil_column = kCoilColumn;
  int right_rail = kRightRail;
  std::shared_ptr<const std::vector<Columns>> sections;
  // The columns section `k` is laid out with.
  Columns ColumnsOf(size_t k) const {
    if (sections && k < sections->size()) return (*sections)[k];
    return {coil_column, right_rail};
  }
  friend bool operator==(const Room& a, const Room& b) {
    return a.widen == b.widen && a.coil_column == b.coil_column &&
           a.right_rail == b.right_rail &&
           (a.sections == b.sections ||
            (a.sections && b.sections && *a.sections == *b.sections));
  }
};

// With room made, every x a pass lays out is the larger of a value of its
// own and the coil column plus a shift, its shift from the column: a row's
// first coil stands at the column or further right, and x only ever grows
// by a fixed amount or takes the larger of two. A pass with one coil
// column thus tells, through the largest shifts, how far right a pass
// with any wider one reaches. kUnshifted: the x does not follow the coil
// column.
inline constexpr int kUnshifted = INT_MIN;

// State of one pass, copyable so a pass can be resumed at any line.
//
// Rows: rows[0] is the rung's own row; every open branch group adds its
// lower rows behind it. A group's upper row is the row it was opened in.
struct LayoutState {
  struct Row {
    int x = 0;    // next free x
    int y = 0;    // the wire
    int y0 = 0;   // the wire when the row began; later rows start below it
    int h = 50;   // height, raised by the elements on the row
    int gap = 0;  // room left above the row for groups nested in the row
                  // before it
    int text_right = 0;        // where the texts above the row's wire end (room
                               // made only)
    bool past_coil = false;    // a coil stands on the row (room made only)
    int x_shift = kUnshifted;  // x's shift (room made only)
    int text_shift = kUnshifted;  // text_right's shift (room made only)
  };
  struct Group {
    int branch_x = 0;  // where the rows split off
    int branch_y = 0;
    int upper_row = 0;    // index into rows
    int first_lower = 0;  // index into rows of the first lower row
    int nested = 0;       // height of closed groups nested in the current row
    bool pending = true;  // no NXB yet: the first lower row is still to come
    int branch_shift = kUnshifted;  // branch_x's shift (room made only)
    // A rung wrapped since the group opened, with rows of the group still
    // to come: the marker that carries its branch point to the current
    // band's left, where those rows start; -1 when none.
    int ghost = -1;
  };

  std::vector<Row> rows = {Row{kLeftRail, 50, 50, 50, 0}};
  std::vector<Group> groups;
  int rung_height = 50;  // M: the most the open rows took in this rung
  int rung_number = 0;
  int rung_start = 0;       // S: entry of the last SOR line
  int rung_rows = 0;        // rows the rung's NXB lines have begun
  int rung_start_left = 0;  // left of entry S as this pass wrote it
  int last_entry = 0;       // K: entry of the last line with tokens
  int count = 0;            // lines finished
  // A rung wrapped onto bands below its first: the markers numbered so far
  // in it, and whether its number is drawn (beside its first band).
  int markers = 0;
  bool number_drawn = false;

  // Total height of the rows open at once: every row's height and the gap
  // above it, and 50 for each group whose lower row is still to come. Kept
  // up to date by the pass as rows change, since nesting may be deep.
  int64_t open_height = 50;

  int current_row() const;
  // No text or black line any later line draws meets a text cell whose
  // bottom lies above this row: later lines draw nowhere above the rung's
  // own row and the outermost open group's branch point, texts included.
  int FitHorizon() const;
};

// No later line draws anything, or has a box, higher than this above the
// floor of the state it starts from: the highest wire any later line can
// start from, the least wire of its rows and branch points, since rows only
// move down and new rows start at or below a row or branch point open now
// (labels sit up to 27 pixels above their wire and reach kTextReach above that;
// a rung start's box begins 35 above).
inline constexpr int kReachAboveFloor = 2 * kTextReach + 64;

// Where a pass writes the element boxes: entry i belongs to line i.
class BoxSink {
 public:
  virtual ~BoxSink() = default;
  // The box of the line being laid out.
  virtual void Set(int entry, const ElementBox& box) = 0;
  // The bottom of the rung start's entry, set when its rung ends.
  virtual void SetBottom(int entry, int bottom) = 0;
};

// A sink that keeps nothing, for passes that only draw or measure.
class DiscardSink : public BoxSink {
 public:
  void Set(int, const ElementBox&) override {}
  void SetBottom(int, int) override {}
};

// A sink over a table with room for every line.
class TableSink : public BoxSink {
 public:
  explicit TableSink(std::vector<ElementBox>* table) : table_(*table) {}
  void Set(int entry, const ElementBox& box) override { table_[entry] = box; }
  void SetBottom(int entry, int bottom) override {
    table_[entry].bottom = bottom;
  }

 private:
  std::vector<ElementBox>& table_;
};

class LayoutPass {
 public:
  // Hands every box it lays out to `boxes`; lays out with `room`.
  LayoutPass(const Listing& listing, BoxSink* boxes, Room room = {});
  // It points into itself (the tokens of the line it lays out).
  LayoutPass(const LayoutPass&) = delete;
  LayoutPass& operator=(const LayoutPass&) = delete;

  // With room made: the column the coils laid out so far asked for, and
  // the rightmost end of the texts drawn so far.
  int coil_need() const { return coil_need_; }
  // With rungs wrapped: how far right of its column a row's first coil and
  // its tag reach, at most.
  int coil_extent() const { return coil_extent_; }
  // With rungs wrapped: whether a cut was decided at an x that follows the
  // coil column, which a pass with another column might decide otherwise.
  bool cut_follows_column() const { return cut_follows_column_; }
  int text_reach() const { return text_reach_; }
  // With room made: the largest shifts from the coil column of the row
  // ends laid out so far (the right ends of every line and circle drawn)
  // and of the texts' right ends that text_reach() takes.
  int line_shift() const { return line_shift_; }
  int text_shift() const { return text_shift_; }
  // Starts the measures above afresh, for the next section.
  void ResetReach() {
    coil_need_ = kCoilColumn;
    coil_extent_ = 20;
    cut_follows_column_ = false;
    text_reach_ = 0;
    line_shift_ = text_shift_ = kUnshifted;
  }

  LayoutState& state() { return state_; }
  const LayoutState& state() const { return state_; }

  // Lays out lines [begin, end) on `canvas`, which must hold the pass's font
  // and pen (see PrepareCanvas). Throws LayoutError at a line it cannot draw;
  // what was drawn before stays drawn.
  void Run(Canvas& canvas, size_t begin, size_t end);

  // The font and pen every line starts with once the rails are drawn.
  static void PrepareCanvas(Canvas& canvas);

  // How many of the state's rows and groups, from the bottom, no line has
  // changed since the last MarkUnchanged: a line changes only the top row
  // and group, after taking off those above them, so a state saved now
  // shares these with the one saved then.
  size_t unchanged_rows() const { return unchanged_rows_; }
  size_t unchanged_groups() const { return unchanged_groups_; }
  void MarkUnchanged() {
    unchanged_rows_ = state_.rows.size();
    unchanged_groups_ = state_.groups.size();
  }

 private:
  void LayOutLine(Canvas& canvas, int i);
  // Long rungs of a listing of sections wrap, once room is made: a line
  // whose element would pass the wrap limit goes on a new band below, every
  // open row cut there and marked at both ends by one numbered marker.
  bool WrapsRungs() const;
  bool NeedsCut(int i);
  void Cut(Canvas& canvas, int i);
  // Which open groups get another row before they close, from line i on.
  std::vector<bool> GroupsWithRowsToCome(int i);
  // A marker numbered `n` whose circle starts at x on the wire at y.
  static void Marker(Canvas& canvas, int x, int y, int n);
  // The marker a row on a band below the first starts with; the row's x
  // and the end of the marker's number are kContinueX and the return.
  static int ContinuationMarker(Canvas& canvas, int y, int n);
  void DrawRungNumber(Canvas& canvas, int x, int y);
  // The listing's sections: lays out from section `k` on with its columns.
  void EnterSection(size_t k);
  void Contact(Canvas& canvas, int i, ElementKind kind, int top_offset);
  void Coil(Canvas& canvas, int i, ElementKind kind);
  // With room made: wires row `r` on to x0 and draws the contact or coil
  // there, moving the row past it; its entry spans the element and its tag,
  // from `top` to `bottom`.
  void PlaceWidened(Canvas& canvas, LayoutState::Row& r, int i,
                    ElementKind kind, int x0, int shift0, int top, int bottom);
  void BranchStart(Canvas& canvas, int i);
  void BranchNext(Canvas& canvas, int i);
  void BranchEnd(Canvas& canvas, int i);
  // Remarks and text blocks: 宋体 at 10 points, in `color`.
  static void UseRemarkFont(Canvas& canvas, Color color);
  // Remarks and comments wrap at the rail: with room made in a listing of
  // sections.
  bool Wraps() const;
  // Appends the lines of `utf8` wrapped at the rail to `lines`.
  void Wrap(std::string_view utf8, std::vector<std::string_view>* lines);
  void Remark(Canvas& canvas, int i);
  void TextBlock(Canvas& canvas, int i);
  void RungEnd(Canvas& canvas, int i);
  void ProgramEnd(Canvas& canvas);
  void FunctionBlock(Canvas& canvas, int i);

  // Descriptions of tags (an export's, when shown). The lines of the
  // description of `tag` (listing bytes) of line i, wrapped to the width
  // of its contact or coil.
  std::vector<std::string> TagNote(int i, std::string_view tag);
  // The room above the wire the descriptions on row `row` of the rung take
  // (0 the rung's own row, k the row its k-th NXB begins).
  int HeadRoom(int row);
  // Works out the room above each row of the rung starting at line `sor`.
  void PlanHeadRooms(int sor);
  // A block's operand names, values and descriptions for an export.
  void ExportOperands(int i);

  // Where the tag drawn at x0 (of shift `shift0`) - 5 ends; raises the
  // row's text_right.
  int TagRight(LayoutState::Row& r, int x0, int shift0, std::string_view tag);
  std::string_view Operand(size_t index);  // throws the list error
  std::string_view ToUtf8(std::string_view bytes);
  LayoutState::Row& row() { return state_.rows[state_.current_row()]; }
  // Moves row `r` on to x, of shift `shift`.
  void MoveRow(LayoutState::Row& r, int x, int shift);
  void SetHeight(LayoutState::Row& row, int height);
  void SetEntry(int i, int left, int right, int top, int bottom);

  const Listing& listing_;
  BoxSink* boxes_;
  LayoutState state_;
  size_t unchanged_rows_ = 0;
  size_t unchanged_groups_ = 0;
  // The tokens of the line being laid out. Those of a line too long to cut
  // again for every picture that meets it (a comment of many thousand
  // lines, drawn page by page) are kept until another long line comes.
  Tokens line_tokens_;
  Tokens long_tokens_;
  size_t long_line_ = SIZE_MAX;
  const Tokens* tokens_ = &line_tokens_;
  // The line and width wrapped_ holds a text block's lines for.
  size_t wrapped_line_ = SIZE_MAX;
  int wrapped_width_ = 0;
  Tokens scan_tokens_;
  // The room above each row of the rung starting at line heads_for_.
  std::vector<int> heads_;
  int heads_for_ = -1;
  std::vector<OperandPair> pairs_;
  std::string scratch_;
  std::string wrap_text_;
  std::vector<std::string_view> wrapped_;
  // A section's remark, wrapped.
  std::string remark_text_;
  std::vector<std::string_view> remark_lines_;
  Room room_;  // as given, with the columns of the current section
  const Sections* sections_;
  size_t section_ = 0;
  size_t next_section_line_ = SIZE_MAX;  // where the next section begins
  size_t next_numbering_ = 0;            // into sections_->numbering
  int coil_need_ = kCoilColumn;
  int coil_extent_ = 20;
  bool cut_follows_column_ = false;
  bool trial_ = false;  // laying out a line only to see where it ends
  Tokens ahead_;
  int text_reach_ = 0;
  int line_shift_ = kUnshifted;
  int text_shift_ = kUnshifted;
  // With room made, raises text_reach_ to the end of `utf8` drawn at x.
  void Reach(int x, std::string_view utf8);
};

// With rungs wrapped, the x no row of `listing` reaches past: far enough
// inside the wrap width that the markers at a cut, the rung's end and the
// rail fit before it.
int WrapLimit(const Listing& listing);

// Pixel bounds the layout keeps coordinates inside, so that no listing can
// overflow them.
int ClampCoordinate(int64_t value);

}  // namespace ladder

#endif  // LADDER_LAYOUT_H_
