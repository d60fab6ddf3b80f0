// Measures texts as the raster picture sets them, for the SVG writer.
#ifndef CLI_TEXT_METRICS_H_
#define CLI_TEXT_METRICS_H_

#include <string_view>

#include "cli/svg_writer.h"
#include "ladder/canvas.h"

namespace cli {

// The layout of `utf8` in `font`: the cell raster::ImageCanvas gives it,
// taken from the same raster::SpriteFont. Needs a QGuiApplication.
TextLayout LayOutText(const ladder::Font& font, std::string_view utf8);

}  // namespace cli

#endif  // CLI_TEXT_METRICS_H_
