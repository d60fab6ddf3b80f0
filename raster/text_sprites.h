// Texts drawn once and kept as small pictures. Every redraw draws on a new
// canvas, and a diagram repeats its labels (tags, rung numbers, S1=), so a
// label is shaped and rasterised the first time only, then copied.
#ifndef RASTER_TEXT_SPRITES_H_
#define RASTER_TEXT_SPRITES_H_

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace raster {

// A font size in points, at 96 dots per inch, as the whole pixels it is set
// in, at least 1 and at most 2048.
int PointsToPixels(int points);

struct TextSprite {
  // The text cell, advance x height, with the text drawn on the brush
  // colour: a label blanks what lies under it.
  QImage cell;
  // Antialiased glyph pixels outside the cell, to blend onto the picture.
  struct Overhang {
    int dx = 0;  // from the cell's top-left
    int dy = 0;
    QRgb premultiplied = 0;
  };
  std::vector<Overhang> overhang;
  int advance = 0;
  int height = 0;
};

// A font as the canvas asks for it (face name, size in points) with the
// sprites of the texts drawn in it.
class SpriteFont {
 public:
  SpriteFont(std::string_view face, int points);

  // The installed family that stands in for the face, and the size it is
  // set in.
  QString family() const;
  int pixel_size() const { return font_.pixelSize(); }
  // The height of every text cell in this font, and how far below the
  // cell's top the baseline lies.
  int height() const { return metrics_.height(); }
  int ascent() const { return metrics_.ascent(); }
  // The width of the text's cell.
  int Advance(std::string_view utf8) const;

  // The text in this font and colour on this brush (both 0xRRGGBB).
  const TextSprite& Get(unsigned rgb, unsigned brush, std::string_view utf8);
  // How many sprites Get had to draw: the ones it did not keep.
  int64_t drawn() const { return drawn_; }

  // The start of `utf8` that covers at least `pixels` across, or all of it:
  // what of a long text can reach the edge of a picture. Cut at a character
  // boundary; measures about twice the part it returns, however long the
  // text. No character of the picture's fonts that advances at all does so
  // by less than half a pixel; at most two characters a pixel are taken, so
  // a run of ones that advance nothing (combining marks, whose stack the
  // reach cuts anyway) cannot hold the measuring up either.
  std::string_view Reaching(std::string_view utf8, int64_t pixels) const;

 private:
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  TextSprite Render(unsigned rgb, unsigned brush, std::string_view utf8);

  // A sprite and its place in the order of use.
  struct Kept {
    TextSprite sprite;
    int64_t bytes = 0;
    std::list<std::string>::iterator used;
  };

  QFont font_;
  QFontMetrics metrics_;
  // Where Render draws, and the painter kept on it.
  QImage scratch_;
  std::unique_ptr<QPainter> painter_;
  std::string key_;
  int64_t sprite_bytes_ = 0;
  int64_t drawn_ = 0;
  std::unordered_map<std::string, Kept, StringHash, std::equal_to<>> sprites_;
  // Keys, the one used last first: when the cache is full, the sprites used
  // longest ago go, one at a time.
  std::list<std::string> use_order_;
};

// A premultiplied pixel laid over another.
QRgb BlendPixel(QRgb premultiplied, QRgb under);

// The font for `face` at `points`, shared by every canvas and kept until the
// application object goes; nullptr without a QGuiApplication.
SpriteFont* FindSpriteFont(std::string_view face, int points);

}  // namespace raster

#endif  // RASTER_TEXT_SPRITES_H_
