#include "ladder/scaled_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ladder {
namespace {

// Positions past this lie far off any picture: they are kept there rather
// than let overflow.
constexpr double kMostCoordinate = 1 << 30;

int SizeAtScale(int size, double scale) {
  return static_cast<int>(std::ceil(static_cast<double>(size) / scale));
}

}  // namespace

ScaledCanvas::ScaledCanvas(Canvas& target, double scale)
    : Canvas(SizeAtScale(target.width(), scale),
             SizeAtScale(target.height(), scale)),
      target_(target),
      scale_(scale) {}

int ScaledCanvas::Scaled(int value) const {
  const double scaled = std::round(value * scale_);
  return static_cast<int>(
      std::clamp(scaled, -kMostCoordinate, kMostCoordinate));
}

void ScaledCanvas::PassState() {
  target_.SetPenColor(pen().color);
  target_.SetPenMode(pen().mode);
  // A wire stays at least a pixel wide when drawn small.
  target_.SetPenWidth(
      std::max(1, static_cast<int>(std::lround(pen().width * scale_))));
  target_.SetBrushColor(brush());
  target_.SetFontFace(font().face);
  target_.SetFontColor(font().color);
  target_.SetFontSize(
      std::max(1, static_cast<int>(std::lround(font().size * scale_))));
}

void ScaledCanvas::DoLine(int x1, int y1, int x2, int y2) {
  PassState();
  target_.MoveTo(Scaled(x1), Scaled(y1));
  target_.LineTo(Scaled(x2), Scaled(y2));
}

void ScaledCanvas::DoText(int x, int y, std::string_view utf8) {
  PassState();
  target_.TextOut(Scaled(x), Scaled(y), utf8);
}

void ScaledCanvas::DoEllipse(int x1, int y1, int x2, int y2) {
  PassState();
  target_.Ellipse(Scaled(x1), Scaled(y1), Scaled(x2), Scaled(y2));
}

void ScaledCanvas::DoRectangle(int x1, int y1, int x2, int y2) {
  PassState();
  target_.Rectangle(Scaled(x1), Scaled(y1), Scaled(x2), Scaled(y2));
}

}  // namespace ladder
