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
#include <QRect>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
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

  // The text in this font and colour on this brush (both 0xRRGGBB). A text
  // of digits only (rung numbers, values) is put together from pictures of
  // its digits where that gives the pixels drawing it whole gives, and kept
  // apart from the other texts: the rung numbers of a long listing, each
  // shown for a page or two, do not push out the tags every page repeats.
  const TextSprite& Get(unsigned rgb, unsigned brush, std::string_view utf8);
  // How many sprites Get had to shape and draw whole, and how many it put
  // together from digits: the ones it did not keep.
  int64_t drawn() const { return drawn_; }
  int64_t composed() const { return composed_; }

  // The start of `utf8` that covers at least `pixels` across, or all of it:
  // what of a long text can reach the edge of a picture. Cut at a character
  // boundary; measures about twice the part it returns, however long the
  // text. No character of the picture's fonts that advances at all does so
  // by less than half a pixel; at most two characters a pixel are taken, so
  // a run of ones that advance nothing (combining marks, whose stack the
  // reach cuts anyway) cannot hold the measuring up either.
  std::string_view Reaching(std::string_view utf8, int64_t pixels) const;

  // Where a long text whose first `pixels` across are not drawn may start
  // instead: the bytes to leave out and how far right of the text's start
  // the rest begins, a whole number of pixels, at most `pixels` and not far
  // short of it. Its characters stand there just as in the whole text (the
  // text is laid out, not drawn, to find such a place: one where no kerning
  // or joining crosses). Nothing when there is no such place near, or the
  // text is shorter.
  struct LeftCut {
    size_t bytes = 0;
    int64_t pixels = 0;
  };
  std::optional<LeftCut> CuttingLeft(std::string_view utf8,
                                     int64_t pixels) const;

 private:
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  // Sprites by key, the ones used longest ago going first, one at a time,
  // once the pool holds `max_sprites` or more than `max_bytes` of pixels.
  class Pool {
   public:
    Pool(size_t max_sprites, int64_t max_bytes)
        : max_sprites_(max_sprites), max_bytes_(max_bytes) {}
    // The sprite kept under `key`, now the one used last; nullptr if none.
    const TextSprite* Find(const std::string& key);
    const TextSprite& Keep(const std::string& key, TextSprite sprite);

   private:
    struct Kept {
      TextSprite sprite;
      int64_t bytes = 0;
      std::list<std::string>::iterator used;
    };
    size_t max_sprites_;
    int64_t max_bytes_;
    int64_t bytes_ = 0;
    std::unordered_map<std::string, Kept, StringHash, std::equal_to<>> sprites_;
    // Keys, the one used last first.
    std::list<std::string> use_order_;
  };

  // The pixels of one digit whose pen position lies `phase` 64ths of a
  // pixel right of a whole pixel: premultiplied, in the pen colour, over
  // `ink` (from that whole pixel and the cell's top), the box of those that
  // are not transparent.
  struct DigitPicture {
    QRect ink;
    std::vector<QRgb> pixels;
  };

  // Where a text's pixels are looked for, from its cell's origin: the cell
  // of `advance` and the glyphs' box with a pixel around, as far as any text
  // may reach.
  QRect TextArea(int advance, const QRect& glyphs) const;
  // Draws `text` in `rgb` on the scratch picture, cleared over `area`, at
  // `x` pixels right of the cell's origin.
  void DrawOnScratch(unsigned rgb, const QRect& area, const QString& text,
                     double x);
  // The sprite of a cell of `advance` on `brush` under the premultiplied
  // glyph pixels over `area`, rows `stride` pixels apart.
  TextSprite Sprite(unsigned brush, int advance, const QRect& area,
                    const QRgb* pixels, size_t stride) const;
  TextSprite Render(unsigned rgb, unsigned brush, std::string_view utf8);

  // Whether digit texts in `rgb` are put together from their digits: they
  // are once a text holding every pair of digits came out as drawn whole.
  bool ComposesDigits(unsigned rgb);
  const DigitPicture& Digit(unsigned rgb, int digit, int phase);
  TextSprite Compose(unsigned rgb, unsigned brush, std::string_view digits);

  // Measures each digit's advance and each pair's kerning, on first use;
  // false when one is not a whole number of 64ths of a pixel.
  bool MeasureDigits();

  QFont font_;
  QFontMetrics metrics_;
  // The last cut CuttingLeft found, and the text it was found in as far as
  // it was laid out.
  mutable std::optional<LeftCut> last_cut_;
  mutable std::string last_cut_text_;
  // The digits' advances and pairs' kernings in 64ths of a pixel, the units
  // text is laid out in.
  int digit_advance_[10] = {};
  int digit_kerning_[10][10] = {};
  enum class Digits { kUnmeasured, kMeasured, kInexact };
  Digits digits_measured_ = Digits::kUnmeasured;
  // Where Render draws, and the painter kept on it.
  QImage scratch_;
  std::unique_ptr<QPainter> painter_;
  std::string key_;
  int64_t drawn_ = 0;
  int64_t composed_ = 0;
  Pool texts_;
  Pool numbers_;
  // By colour, whether digits compose; by colour, digit and phase, their
  // pictures.
  std::unordered_map<unsigned, bool> composes_;
  std::unordered_map<uint64_t, DigitPicture> digits_;
  // Compose's glyphs with the boxes their ink covers in the cell, and the
  // pixels they make, kept for the next number.
  struct Placed {
    const DigitPicture* picture;
    QRect at;
  };
  std::vector<Placed> placed_;
  std::vector<QRgb> layer_;
};

// A premultiplied pixel laid over another.
QRgb BlendPixel(QRgb premultiplied, QRgb under);

// The font for `face` at `points`, shared by every canvas and kept until the
// application object goes; nullptr without a QGuiApplication.
SpriteFont* FindSpriteFont(std::string_view face, int points);

}  // namespace raster

#endif  // RASTER_TEXT_SPRITES_H_
