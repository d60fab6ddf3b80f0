// The scales a viewer shows the diagram at: steps from 25% to 400%, and the
// scale that fits the diagram's width into the picture.
#ifndef LADDER_ZOOM_H_
#define LADDER_ZOOM_H_

#include <algorithm>
#include <array>

namespace ladder {

inline constexpr double kLeastZoom = 0.25;
inline constexpr double kMostZoom = 4.0;
inline constexpr std::array<double, 15> kZoomSteps = {
    0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.9, 1.0, 1.1,
    1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0};

// The next step above `zoom`, or the largest.
inline double ZoomIn(double zoom) {
  for (const double step : kZoomSteps) {
    if (step > zoom + 1e-9) return step;
  }
  return kMostZoom;
}
// The next step below `zoom`, or the smallest.
inline double ZoomOut(double zoom) {
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
    if (*it < zoom - 1e-9) return *it;
  }
  return kLeastZoom;
}
// The scale at which `diagram_width` pixels fill `picture_width`, within
// the steps' range.
inline double FitWidth(int diagram_width, int picture_width) {
  if (diagram_width <= 0 || picture_width <= 0) return 1.0;
  return std::clamp(static_cast<double>(picture_width) / diagram_width,
                    kLeastZoom, kMostZoom);
}

}  // namespace ladder

#endif  // LADDER_ZOOM_H_
