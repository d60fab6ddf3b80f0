#include "raster/picture.h"

#include <algorithm>

namespace raster {

ImageCanvas& Picture::Canvas(int width, int height) {
  if (!empty_) return *canvas_;
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (canvas_ && canvas_->width() == width && canvas_->height() == height) {
    canvas_->Reset();
  } else {
    canvas_.reset();  // the old bitmap goes before the new one comes
    canvas_ = std::make_unique<ImageCanvas>(width, height);
  }
  empty_ = false;
  return *canvas_;
}

const QImage& Picture::image() const {
  static const QImage kNone;
  return empty_ ? kNone : canvas_->image();
}

}  // namespace raster
