#include "cli/text_metrics.h"

#include <stdexcept>

#include "raster/text_sprites.h"

namespace cli {

TextLayout LayOutText(const ladder::Font& font, std::string_view utf8) {
  const raster::SpriteFont* sprite_font =
      raster::FindSpriteFont(font.face, font.size);
  if (sprite_font == nullptr) {
    throw std::logic_error("texts are measured without a QGuiApplication");
  }
  TextLayout layout;
  layout.family = sprite_font->family().toStdString();
  layout.pixel_size = sprite_font->pixel_size();
  layout.advance = sprite_font->Advance(utf8);
  layout.ascent = sprite_font->ascent();
  layout.height = sprite_font->height();
  return layout;
}

}  // namespace cli
