// Writes the operations of a pass, recorded by ladder::RecordingCanvas, as an
// SVG picture that shows what the raster picture shows.
#ifndef CLI_SVG_WRITER_H_
#define CLI_SVG_WRITER_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/canvas.h"
#include "ladder/recording_canvas.h"

namespace cli {

// How a text is set in a font: the family that draws it and its cell.
struct TextLayout {
  std::string family;  // installed family standing in for the face
  int pixel_size = 0;
  int advance = 0;  // cell width
  int ascent = 0;   // cell top to baseline
  int height = 0;   // cell height
};

using TextMeasure =
    std::function<TextLayout(const ladder::Font& font, std::string_view utf8)>;

// What an SVG picture holds of the operations.
enum class SvgContent {
  // What meets the view box, as the raster picture holds only what meets
  // it: operations wholly outside are left out, and long wires and rails
  // are cut a little beyond its edges.
  kVisible,
  // Every operation as it was drawn, wherever it lies.
  kEverything,
};

// An SVG document of `width` x `height` pixels: a white background, then
// the operations in order, exclusive-or ones blended by difference.
std::string WriteSvg(const std::vector<ladder::CanvasOp>& ops, int width,
                     int height, const TextMeasure& measure,
                     SvgContent content = SvgContent::kVisible);

}  // namespace cli

#endif  // CLI_SVG_WRITER_H_
