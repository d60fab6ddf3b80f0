#include "ladder/fit.h"

#include <algorithm>
#include <cstdint>

#include "ladder/glyphs.h"

namespace ladder {
namespace {

// S followed by digits and "=": the label of a block's operand row.
int OperandLabelDigits(std::string_view text) {
  if (text.size() < 3 || text.front() != 'S' || text.back() != '=') return 0;
  const std::string_view digits = text.substr(1, text.size() - 2);
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
  }
  return static_cast<int>(digits.size());
}

bool Meets(const FitCheck::Cell& a, const FitCheck::Cell& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

}  // namespace

bool FitCheck::Blank(std::string_view utf8) {
  return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c == ' '; });
}

FitCheck::Cell FitCheck::TextCell(int x, int y, std::string_view utf8,
                                  const Font& font) {
  const int digits = OperandLabelDigits(utf8);
  const int width =
      digits > 0 ? 17 + 7 * (digits - 1) : MeasureText(utf8).width;
  const int height = font.size >= 10 ? kRemarkLineHeight : kLabelLineHeight;
  return {x, x + width, y, y + height};
}

void FitCheck::Misfit() {
  fits_ = false;
  ring_.assign(1, {});
  first_band_ = end_band_ = 0;
}

bool FitCheck::MeetsText(const Cell& box) const {
  const int first = std::max(box.top >> kBandShift, first_band_);
  const int last = std::min((box.bottom - 1) >> kBandShift, end_band_ - 1);
  for (int band = first; band <= last; ++band) {
    for (const Cell& other : Band(band)) {
      if (Meets(box, other)) return true;
    }
  }
  return false;
}

void FitCheck::Cover(int first, int last) {
  if (first_band_ == end_band_) first_band_ = end_band_ = first;
  const int64_t from = std::min(first, first_band_);
  const int64_t to = std::max(last + 1, end_band_);
  if (static_cast<size_t>(to - from) > ring_.size()) {
    size_t size = ring_.size();
    while (size < static_cast<size_t>(to - from)) size *= 2;
    std::vector<std::vector<Cell>> ring(size);
    for (int band = first_band_; band < end_band_; ++band)
      ring[static_cast<size_t>(band) & (size - 1)] = std::move(Band(band));
    ring_ = std::move(ring);
  }
  for (int band = first; band < first_band_; ++band) Band(band).clear();
  for (int band = end_band_; band <= last; ++band) Band(band).clear();
  first_band_ = static_cast<int>(from);
  end_band_ = static_cast<int>(to);
}

void FitCheck::Text(int x, int y, std::string_view utf8, const Font& font) {
  if (!fits_ || Blank(utf8)) return;
  const Cell cell = TextCell(x, y, utf8, font);
  if (cell.right - 1 > kRightLimit || MeetsText(cell)) return Misfit();
  const int first = cell.top >> kBandShift;
  const int last = (cell.bottom - 1) >> kBandShift;
  Cover(first, last);
  for (int band = first; band <= last; ++band) Band(band).push_back(cell);
}

void FitCheck::Line(int x1, int y1, int x2, int y2, const Pen& pen) {
  if (!fits_ || pen.color != kBlack) return;
  if (x1 == x2 && y1 == y2) return;  // the end point is left out
  // The pixels a line covers, its end point left out; a slanted line is
  // taken as its bounding box.
  Cell box{std::min(x1, x2), std::max(x1, x2) + 1, std::min(y1, y2),
           std::max(y1, y2) + 1};
  if (y1 == y2) {
    (x2 > x1 ? box.right : box.left) = x2 > x1 ? x2 : x2 + 1;
  } else if (x1 == x2) {
    (y2 > y1 ? box.bottom : box.top) = y2 > y1 ? y2 : y2 + 1;
  }
  if (box.right - 1 > kRightLimit || MeetsText(box)) Misfit();
}

void FitCheck::Forget(int y) {
  const int keep = std::min((y >> kBandShift) - 1, end_band_);
  for (; first_band_ < keep; ++first_band_) Band(first_band_).clear();
}

}  // namespace ladder
