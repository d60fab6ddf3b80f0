#include "raster/text_sprites.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "ladder/canvas.h"
#include "raster/font_map.h"

namespace raster {
namespace {

// Sprites kept per font, and their pixels, before the ones used longest ago
// make room.
constexpr size_t kMaxSpritesPerFont = 8192;
constexpr int64_t kMaxSpriteBytesPerFont = 32 << 20;
// Font sizes are clamped to this many pixels.
constexpr int64_t kMaxPixelSize = 2048;

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

int PointsToPixels(int points) {
  // 96 / 72 pixels a point, rounded to the nearest pixel.
  const int64_t pixels = (int64_t{points} * 4 + 1) / 3;
  return static_cast<int>(std::clamp<int64_t>(pixels, 1, kMaxPixelSize));
}

QRgb BlendPixel(QRgb premultiplied, QRgb under) {
  const unsigned alpha = qAlpha(premultiplied);
  if (alpha == 255) return premultiplied;
  const unsigned keep = 255 - alpha;
  const auto mix = [keep](unsigned source, unsigned target) {
    return source + (target * keep + 127) / 255;
  };
  return qRgb(mix(qRed(premultiplied), qRed(under)),
              mix(qGreen(premultiplied), qGreen(under)),
              mix(qBlue(premultiplied), qBlue(under)));
}

SpriteFont::SpriteFont(std::string_view face, int points)
    : font_(MapFontFace(face)), metrics_(QFont()) {
  font_.setPixelSize(PointsToPixels(points));
  metrics_ = QFontMetrics(font_);
}

QString SpriteFont::family() const { return QFontInfo(font_).family(); }

int SpriteFont::Advance(std::string_view utf8) const {
  return metrics_.horizontalAdvance(FromUtf8(utf8));
}

const TextSprite& SpriteFont::Get(unsigned rgb, unsigned brush,
                                  std::string_view utf8) {
  // The key is the colours' bytes, then the text.
  key_.assign({static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8),
               static_cast<char>(rgb), static_cast<char>(brush >> 16),
               static_cast<char>(brush >> 8), static_cast<char>(brush)});
  key_.append(utf8);
  if (auto found = sprites_.find(key_); found != sprites_.end()) {
    use_order_.splice(use_order_.begin(), use_order_, found->second.used);
    return found->second.sprite;
  }
  while (!use_order_.empty() && (sprites_.size() >= kMaxSpritesPerFont ||
                                 sprite_bytes_ > kMaxSpriteBytesPerFont)) {
    const auto oldest = sprites_.find(use_order_.back());
    sprite_bytes_ -= oldest->second.bytes;
    sprites_.erase(oldest);
    use_order_.pop_back();
  }
  Kept kept;
  kept.sprite = Render(rgb, brush, utf8);
  ++drawn_;
  kept.bytes = kept.sprite.cell.sizeInBytes() +
               static_cast<int64_t>(kept.sprite.overhang.size() *
                                    sizeof(TextSprite::Overhang));
  sprite_bytes_ += kept.bytes;
  use_order_.push_front(key_);
  kept.used = use_order_.begin();
  return sprites_.emplace(key_, std::move(kept)).first->second.sprite;
}

std::string_view SpriteFont::Reaching(std::string_view utf8,
                                      int64_t pixels) const {
  if (pixels <= 0) return utf8.substr(0, 0);
  // Characters to measure first: most are a pixel wide or more, so one
  // round usually settles it.
  constexpr int64_t kCharactersPerPixel = 2;
  int64_t characters = pixels;
  for (;;) {
    // The first `characters` characters of the text (a later byte of a
    // UTF-8 sequence is 10xxxxxx).
    size_t end = 0;
    for (int64_t n = 0; end < utf8.size() && n < characters; ++n) {
      ++end;
      while (end < utf8.size() &&
             (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
        ++end;
      }
    }
    if (end >= utf8.size()) return utf8;
    const std::string_view part = utf8.substr(0, end);
    const int advance = metrics_.horizontalAdvance(
        QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())));
    if (advance >= pixels || characters >= kCharactersPerPixel * pixels) {
      return part;
    }
    characters *= 2;
  }
}

TextSprite SpriteFont::Render(unsigned rgb, unsigned brush,
                              std::string_view utf8) {
  const QString text_string =
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  TextSprite sprite;
  // The cell the SVG writer gives the text too.
  sprite.advance = Advance(utf8);
  sprite.height = height();
  // Glyphs may reach outside their cell; keep them and a pixel of
  // antialiasing around, as far as any text may reach.
  const QRect cell(0, 0, std::max(sprite.advance, 1), sprite.height);
  const QRect glyphs =
      metrics_.boundingRect(text_string).translated(0, metrics_.ascent());
  const QRect reach(-ladder::kTextReach, -ladder::kTextReach,
                    cell.width() + 2 * ladder::kTextReach,
                    2 * ladder::kTextReach);
  const QRect area =
      cell.united(glyphs).adjusted(-1, -1, 1, 1).intersected(reach);
  // Drawn on a scratch picture kept from one text to the next, cleared as
  // far as the text needs.
  if (scratch_.width() < area.width() || scratch_.height() < area.height()) {
    painter_.reset();
    scratch_ = QImage(std::max(area.width(), scratch_.width()),
                      std::max(area.height(), scratch_.height()),
                      QImage::Format_ARGB32_Premultiplied);
    painter_ = std::make_unique<QPainter>(&scratch_);
    painter_->setFont(font_);
  }
  const QRect used(0, 0, area.width(), area.height());
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->fillRect(used, Qt::transparent);
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setPen(QColor::fromRgb(rgb));
  painter_->drawText(QPoint(-area.left(), metrics_.ascent() - area.top()),
                     text_string);
  if (sprite.advance > 0 && sprite.height > 0) {
    sprite.cell = QImage(sprite.advance, sprite.height, QImage::Format_RGB32);
    sprite.cell.fill(0xff000000u | brush);
  }
  uchar* const cell_bits = sprite.cell.isNull() ? nullptr : sprite.cell.bits();
  const qsizetype cell_line = sprite.cell.bytesPerLine();
  const QImage& text = scratch_;
  for (int y = 0; y < area.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(text.constScanLine(y));
    const int dy = y + area.top();
    for (int x = 0; x < area.width(); ++x) {
      if (qAlpha(row[x]) == 0) continue;
      const int dx = x + area.left();
      if (dx >= 0 && dx < sprite.advance && dy >= 0 && dy < sprite.height) {
        QRgb* cell = reinterpret_cast<QRgb*>(cell_bits + dy * cell_line) + dx;
        *cell = BlendPixel(row[x], *cell);
      } else {
        sprite.overhang.push_back({dx, dy, row[x]});
      }
    }
  }
  return sprite;
}

namespace {

using FontTable =
    std::map<std::pair<std::string, int>, std::unique_ptr<SpriteFont>>;

FontTable*& Fonts() {
  static FontTable* fonts = nullptr;
  return fonts;
}

// Fonts must go while the application object still exists.
void ForgetFonts() {
  delete Fonts();
  Fonts() = nullptr;
}

}  // namespace

SpriteFont* FindSpriteFont(std::string_view face, int points) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return nullptr;
  }
  if (Fonts() == nullptr) {
    Fonts() = new FontTable;
    qAddPostRoutine(ForgetFonts);
  }
  std::unique_ptr<SpriteFont>& slot = (*Fonts())[{std::string(face), points}];
  if (slot == nullptr) slot = std::make_unique<SpriteFont>(face, points);
  return slot.get();
}

}  // namespace raster
