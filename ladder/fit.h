// Whether a picture shows every text whole. A text's cell is MeasureText's
// width by its font's line height; an operand label (S1=, S10=, ...) counts
// 17 pixels plus 7 a digit past the first, so that it may touch its value.
// The picture fits when no cell meets another text's cell or a black line
// drawn after it, and nothing reaches past the right rail's column. Texts of
// spaces only (blanking) do not count.
#ifndef LADDER_FIT_H_
#define LADDER_FIT_H_

#include <string_view>
#include <vector>

#include "ladder/canvas.h"

namespace ladder {

class FitCheck {
 public:
  static constexpr int kLabelLineHeight = 12;
  static constexpr int kRemarkLineHeight = 13;
  static constexpr int kRightLimit = 750;

  // Operations in the order they are drawn, in diagram coordinates.
  void Text(int x, int y, std::string_view utf8, const Font& font);
  void Line(int x1, int y1, int x2, int y2, const Pen& pen);
  // Cells whose bottom lies above `y` can meet nothing drawn from now on.
  void Forget(int y);

  bool fits() const { return fits_; }

  // A check may go on from a copy of another. Whether every cell the copy
  // held when marked has been forgotten since:
  int Mark() const { return end_band_; }
  bool ForgotAllBefore(int mark) const { return first_band_ >= mark; }

  // The cell of a text as the measure counts it.
  struct Cell {
    int left = 0;  // [left, right) x [top, bottom)
    int right = 0;
    int top = 0;
    int bottom = 0;
  };
  static Cell TextCell(int x, int y, std::string_view utf8, const Font& font);
  static bool Blank(std::string_view utf8);

 private:
  static constexpr int kBandShift = 4;  // bands 16 pixels high
  void Misfit();
  // Whether `box` meets a text cell kept so far.
  bool MeetsText(const Cell& box) const;

  bool fits_ = true;
  // The text cells of bands [first_band_, end_band_), a cell kept in every
  // band it spans. The drawing moves down the diagram, so few bands are
  // live: they are kept in a ring whose slots keep their memory.
  std::vector<Cell>& Band(int band) {
    return ring_[static_cast<size_t>(band) & (ring_.size() - 1)];
  }
  const std::vector<Cell>& Band(int band) const {
    return ring_[static_cast<size_t>(band) & (ring_.size() - 1)];
  }
  // Makes bands [first, last] live.
  void Cover(int first, int last);
  std::vector<std::vector<Cell>> ring_ = std::vector<std::vector<Cell>>(64);
  int first_band_ = 0;
  int end_band_ = 0;
};

}  // namespace ladder

#endif  // LADDER_FIT_H_
