#include "raster/text_sprites.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ladder/canvas.h"
#include "raster/font_map.h"

namespace raster {
namespace {

// Sprites kept per font, and their pixels, before the ones used longest ago
// make room: of texts, and of texts of digits.
constexpr size_t kMaxSpritesPerFont = 8192;
constexpr int64_t kMaxSpriteBytesPerFont = 32 << 20;
constexpr size_t kMaxNumbersPerFont = 4096;
constexpr int64_t kMaxNumberBytesPerFont = 8 << 20;
// Font sizes are clamped to this many pixels.
constexpr int64_t kMaxPixelSize = 2048;

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool IsDigits(std::string_view utf8) {
  return !utf8.empty() && std::all_of(utf8.begin(), utf8.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

// Every ordered pair of digits once (a de Bruijn sequence): a font that
// kerns a pair, or joins two digits, sets this otherwise than its digits
// one after another.
constexpr std::string_view kEveryDigitPair =
    "00102030405060708091121314151617181922324252627282933435363738394454647"
    "48495565758596676869778798899"
    "0";

// t / 255 for t up to 255 * 255 as the painter divides: nearly rounded,
// but not always (152 * 229 gives 136, not 137), so it is kept apart from
// the rounding BlendPixel does onto the cell.
unsigned Div255(unsigned t) { return (t + (t >> 8) + 0x80) >> 8; }

// A premultiplied pixel drawn over another, channel by channel, as the
// painter lays one glyph's antialiased pixels over the last one's.
QRgb Over(QRgb source, QRgb under) {
  const unsigned keep = 255 - qAlpha(source);
  const auto mix = [keep](unsigned from, unsigned to) {
    return from + Div255(to * keep);
  };
  return qRgba(
      mix(qRed(source), qRed(under)), mix(qGreen(source), qGreen(under)),
      mix(qBlue(source), qBlue(under)), mix(qAlpha(source), qAlpha(under)));
}

bool SameSprite(const TextSprite& a, const TextSprite& b) {
  if (a.advance != b.advance || a.height != b.height || a.cell != b.cell ||
      a.overhang.size() != b.overhang.size()) {
    return false;
  }
  for (size_t i = 0; i < a.overhang.size(); ++i) {
    const TextSprite::Overhang& p = a.overhang[i];
    const TextSprite::Overhang& q = b.overhang[i];
    if (p.dx != q.dx || p.dy != q.dy || p.premultiplied != q.premultiplied) {
      return false;
    }
  }
  return true;
}

// The first `characters` characters of the text (a later byte of a UTF-8
// sequence is 10xxxxxx), or all of it.
std::string_view CharactersOf(std::string_view utf8, size_t characters) {
  size_t end = 0;
  for (size_t n = 0; end < utf8.size() && n < characters; ++n) {
    ++end;
    while (end < utf8.size() &&
           (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
      ++end;
    }
  }
  return utf8.substr(0, end);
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
    : font_(MapFontFace(face)),
      metrics_(QFont()),
      texts_(kMaxSpritesPerFont, kMaxSpriteBytesPerFont),
      numbers_(kMaxNumbersPerFont, kMaxNumberBytesPerFont) {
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
  const bool digits = IsDigits(utf8);
  Pool& pool = digits ? numbers_ : texts_;
  if (const TextSprite* kept = pool.Find(key_)) return *kept;
  if (digits && ComposesDigits(rgb)) {
    ++composed_;
    return pool.Keep(key_, Compose(rgb, brush, utf8));
  }
  ++drawn_;
  return pool.Keep(key_, Render(rgb, brush, utf8));
}

const TextSprite* SpriteFont::Pool::Find(const std::string& key) {
  const auto found = sprites_.find(key);
  if (found == sprites_.end()) return nullptr;
  use_order_.splice(use_order_.begin(), use_order_, found->second.used);
  return &found->second.sprite;
}

const TextSprite& SpriteFont::Pool::Keep(const std::string& key,
                                         TextSprite sprite) {
  while (!use_order_.empty() &&
         (sprites_.size() >= max_sprites_ || bytes_ > max_bytes_)) {
    const auto oldest = sprites_.find(use_order_.back());
    bytes_ -= oldest->second.bytes;
    sprites_.erase(oldest);
    use_order_.pop_back();
  }
  Kept kept;
  kept.sprite = std::move(sprite);
  kept.bytes = kept.sprite.cell.sizeInBytes() +
               static_cast<int64_t>(kept.sprite.overhang.size() *
                                    sizeof(TextSprite::Overhang));
  bytes_ += kept.bytes;
  use_order_.push_front(key);
  kept.used = use_order_.begin();
  return sprites_.emplace(key, std::move(kept)).first->second.sprite;
}

std::string_view SpriteFont::Reaching(std::string_view utf8,
                                      int64_t pixels) const {
  if (pixels <= 0) return utf8.substr(0, 0);
  // Characters to measure first: most are a pixel wide or more, so one
  // round usually settles it.
  constexpr int64_t kCharactersPerPixel = 2;
  int64_t characters = pixels;
  for (;;) {
    const std::string_view part =
        CharactersOf(utf8, static_cast<size_t>(characters));
    if (part.size() >= utf8.size()) return utf8;
    const int advance = metrics_.horizontalAdvance(
        QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())));
    if (advance >= pixels || characters >= kCharactersPerPixel * pixels) {
      return part;
    }
    characters *= 2;
  }
}

namespace {

// The pen positions of each of the text's UTF-16 positions, laid out in one
// line as drawing lays it out.
class LaidOutLine {
 public:
  LaidOutLine(const QString& text, const QFont& font) : layout_(text, font) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout_.setTextOption(option);
    layout_.beginLayout();
    line_ = layout_.createLine();
    layout_.endLayout();
  }
  double X(int position) const { return line_.cursorToX(position); }

 private:
  QTextLayout layout_;
  QTextLine line_;
};

// Whether a character may start a text of its own: not the second half of
// a surrogate pair, nor a mark that goes with the one before.
bool StartsCharacter(const QString& text, int at) {
  const QChar c = text[at];
  if (c.isLowSurrogate()) return false;
  const QChar::Category category = c.category();
  return category != QChar::Mark_NonSpacing &&
         category != QChar::Mark_SpacingCombining &&
         category != QChar::Mark_Enclosing;
}

}  // namespace

std::optional<SpriteFont::LeftCut> SpriteFont::CuttingLeft(
    std::string_view utf8, int64_t pixels) const {
  // The glyphs the cut must keep in place, how far back to look, and how
  // far short of `pixels` a cut found before may be to serve again.
  constexpr int kChecked = 32;
  constexpr int kTried = 512;
  constexpr int64_t kLookahead = 512;
  constexpr int64_t kReused = 4096;
  // Scrolling across a long text asks again and again, a little further on.
  if (last_cut_ && last_cut_->pixels <= pixels &&
      pixels - last_cut_->pixels < kReused &&
      utf8.substr(0, last_cut_text_.size()) == last_cut_text_) {
    return last_cut_;
  }
  // What to lay out: as many characters as the start of the text says
  // reach past `pixels`, and more while they do not.
  const QFontMetricsF exact(font_);
  const auto target = static_cast<double>(pixels);
  constexpr size_t kSample = 1024;
  const std::string_view sample = CharactersOf(utf8, kSample);
  const double sample_advance = exact.horizontalAdvance(FromUtf8(sample));
  size_t characters =
      sample.size() == utf8.size() || sample_advance <= 0
          ? kSample
          : static_cast<size_t>((target + kLookahead) / sample_advance *
                                kSample * 1.125) +
                kSample;
  std::string_view part;
  QString text;
  double total = 0;
  for (;;) {
    part = CharactersOf(utf8, characters);
    text = FromUtf8(part);
    total = exact.horizontalAdvance(text);
    if (total > target + kLookahead) break;
    if (part.size() == utf8.size()) {
      if (total <= target) return std::nullopt;
      break;
    }
    characters *= 2;
  }
  const int n = static_cast<int>(text.size());
  // The advance of a start of the text is where the rest stands in the
  // whole, unless a kerning pair straddles the cut: each such advance costs
  // a walk along the text, so the place is looked for by the advances of
  // short pieces from one start, where the advance so far says it lies.
  const int anchor = std::clamp(static_cast<int>(target / total * n), 1, n - 1);
  const double anchor_x = exact.horizontalAdvance(text.left(anchor));
  const auto x_of = [&](int at) {
    return at <= anchor
               ? anchor_x - exact.horizontalAdvance(text.mid(at, anchor - at))
               : anchor_x +
                     exact.horizontalAdvance(text.mid(anchor, at - anchor));
  };
  int best = anchor;
  while (best > 1 && x_of(best) > target)
    best -= std::max(1, (best - 1) / 1024);
  while (best + 1 < n && x_of(best + 1) <= target) ++best;
  int verified = 0;
  for (int at = best, tried = 0; at > 0 && tried < kTried && verified < 4;
       --at, ++tried) {
    const double x = x_of(at);
    if (x != std::floor(x) || !StartsCharacter(text, at)) continue;
    // No kerning across the cut, and the rest laid out alone as in the
    // whole.
    const int before = text[at - 1].isLowSurrogate() ? 2 : 1;
    if (exact.horizontalAdvance(text.mid(at - before, before + 1)) !=
        exact.horizontalAdvance(text.mid(at - before, before)) +
            exact.horizontalAdvance(text.mid(at, 1))) {
      continue;
    }
    const int checked = std::min(kChecked, n - at);
    const LaidOutLine rest(text.mid(at, checked), font_);
    bool same = true;
    for (int k = 1; k <= checked && same; ++k) {
      same = rest.X(k) == x_of(at + k) - x;
    }
    if (!same) continue;
    ++verified;
    const double cut_x = exact.horizontalAdvance(text.left(at));
    if (cut_x != std::floor(cut_x) || cut_x > target ||
        cut_x <= target - kReused) {
      continue;
    }
    // The UTF-16 position as a byte of the UTF-8 text.
    size_t bytes = 0;
    for (int units = 0; units < at; ++bytes) {
      const auto byte = static_cast<unsigned char>(part[bytes]);
      if ((byte & 0xC0) == 0x80) continue;
      units += byte >= 0xF0 ? 2 : 1;
    }
    while (bytes < part.size() &&
           (static_cast<unsigned char>(part[bytes]) & 0xC0) == 0x80) {
      ++bytes;
    }
    last_cut_ = LeftCut{bytes, static_cast<int64_t>(cut_x)};
    last_cut_text_.assign(part);
    return last_cut_;
  }
  return std::nullopt;
}

QRect SpriteFont::TextArea(int advance, const QRect& glyphs) const {
  // Glyphs may reach outside their cell; keep them and a pixel of
  // antialiasing around, as far as any text may reach.
  const QRect cell(0, 0, std::max(advance, 1), height());
  const QRect reach(-ladder::kTextReach, -ladder::kTextReach,
                    cell.width() + 2 * ladder::kTextReach,
                    2 * ladder::kTextReach);
  return cell.united(glyphs).adjusted(-1, -1, 1, 1).intersected(reach);
}

void SpriteFont::DrawOnScratch(unsigned rgb, const QRect& area,
                               const QString& text, double x) {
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
  if (text.isEmpty()) return;
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setPen(QColor::fromRgb(rgb));
  painter_->drawText(QPointF(x - area.left(), metrics_.ascent() - area.top()),
                     text);
}

TextSprite SpriteFont::Sprite(unsigned brush, int advance, const QRect& area,
                              const QRgb* pixels, size_t stride) const {
  TextSprite sprite;
  // The cell the SVG writer gives the text too.
  sprite.advance = advance;
  sprite.height = height();
  if (sprite.advance > 0 && sprite.height > 0) {
    sprite.cell = QImage(sprite.advance, sprite.height, QImage::Format_RGB32);
    sprite.cell.fill(0xff000000u | brush);
  }
  uchar* const cell_bits = sprite.cell.isNull() ? nullptr : sprite.cell.bits();
  const qsizetype cell_line = sprite.cell.bytesPerLine();
  for (int y = 0; y < area.height(); ++y) {
    const QRgb* row = pixels + static_cast<size_t>(y) * stride;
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

TextSprite SpriteFont::Render(unsigned rgb, unsigned brush,
                              std::string_view utf8) {
  const QString text = FromUtf8(utf8);
  const int advance = Advance(utf8);
  const QRect area = TextArea(
      advance, metrics_.boundingRect(text).translated(0, metrics_.ascent()));
  DrawOnScratch(rgb, area, text, 0);
  return Sprite(brush, advance, area,
                reinterpret_cast<const QRgb*>(scratch_.constBits()),
                static_cast<size_t>(scratch_.bytesPerLine()) / sizeof(QRgb));
}

bool SpriteFont::MeasureDigits() {
  if (digits_measured_ != Digits::kUnmeasured) {
    return digits_measured_ == Digits::kMeasured;
  }
  digits_measured_ = Digits::kInexact;
  const QFontMetricsF exact(font_);
  // In 64ths of a pixel, when a whole number of them and not absurd.
  const auto units = [&exact](const QString& text, int* result) {
    const double advance = exact.horizontalAdvance(text) * 64;
    if (!(std::abs(advance) < 1 << 20)) return false;
    *result = static_cast<int>(std::lround(advance));
    return advance == *result;
  };
  for (int d = 0; d < 10; ++d) {
    if (!units(QString(QChar('0' + d)), &digit_advance_[d]) ||
        digit_advance_[d] < 0) {
      return false;
    }
  }
  for (int a = 0; a < 10; ++a) {
    for (int b = 0; b < 10; ++b) {
      int pair = 0;
      if (!units(QString(QChar('0' + a)) + QChar('0' + b), &pair)) {
        return false;
      }
      digit_kerning_[a][b] = pair - digit_advance_[a] - digit_advance_[b];
    }
  }
  digits_measured_ = Digits::kMeasured;
  return true;
}

bool SpriteFont::ComposesDigits(unsigned rgb) {
  if (!MeasureDigits()) return false;
  if (const auto known = composes_.find(rgb); known != composes_.end()) {
    return known->second;
  }
  const bool same = SameSprite(Compose(rgb, 0xffffff, kEveryDigitPair),
                               Render(rgb, 0xffffff, kEveryDigitPair));
  composes_[rgb] = same;
  return same;
}

const SpriteFont::DigitPicture& SpriteFont::Digit(unsigned rgb, int digit,
                                                  int phase) {
  const uint64_t key =
      uint64_t{rgb} << 16 | unsigned(digit) << 8 | unsigned(phase);
  auto [found, added] = digits_.try_emplace(key);
  DigitPicture& picture = found->second;
  if (!added) return picture;
  // The glyph's box at a whole pixel, widened for the fraction and the
  // antialiasing.
  const QChar character('0' + digit);
  const QRect area = metrics_.boundingRect(character)
                         .translated(0, metrics_.ascent())
                         .adjusted(-2, -2, 3, 2);
  DrawOnScratch(rgb, area, QString(character), phase / 64.0);
  QRect ink;
  for (int y = 0; y < area.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
    for (int x = 0; x < area.width(); ++x) {
      if (qAlpha(row[x]) != 0) ink |= QRect(x, y, 1, 1);
    }
  }
  picture.ink = ink.translated(area.topLeft());
  picture.pixels.reserve(static_cast<size_t>(ink.width()) *
                         static_cast<size_t>(ink.height()));
  for (int y = ink.top(); y <= ink.bottom(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
    picture.pixels.insert(picture.pixels.end(), row + ink.left(),
                          row + ink.right() + 1);
  }
  return picture;
}

TextSprite SpriteFont::Compose(unsigned rgb, unsigned brush,
                               std::string_view digits) {
  // Glyph k's pen position, in 64ths of a pixel, is the advances and
  // kernings of the digits before it added up; the cell's width is their
  // sum rounded.
  placed_.clear();
  int64_t position = 0;
  QRect ink;
  for (size_t k = 0; k < digits.size(); ++k) {
    const int d = digits[k] - '0';
    const DigitPicture& picture =
        Digit(rgb, d, static_cast<int>(position & 63));
    const QRect at = picture.ink.translated(static_cast<int>(position >> 6), 0);
    placed_.push_back({&picture, at});
    ink |= at;
    position += digit_advance_[d];
    if (k + 1 < digits.size()) {
      position += digit_kerning_[d][digits[k + 1] - '0'];
    }
  }
  const int advance = static_cast<int>((position + 32) >> 6);
  // Only what Render would look at, and within it what holds ink.
  ink &= TextArea(advance, ink);
  // The glyphs laid over one another on a transparent layer, in order.
  const size_t width = static_cast<size_t>(std::max(ink.width(), 0));
  layer_.assign(width * static_cast<size_t>(std::max(ink.height(), 0)), 0);
  for (const auto& [picture, at] : placed_) {
    const QRect shown = at.intersected(ink);
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
      const QRgb* from =
          picture->pixels.data() +
          static_cast<size_t>(y - at.top()) * static_cast<size_t>(at.width()) +
          static_cast<size_t>(shown.left() - at.left());
      QRgb* to = layer_.data() + static_cast<size_t>(y - ink.top()) * width +
                 static_cast<size_t>(shown.left() - ink.left());
      for (int n = 0; n < shown.width(); ++n) {
        if (from[n] == 0) continue;
        to[n] = to[n] == 0 ? from[n] : Over(from[n], to[n]);
      }
    }
  }
  return Sprite(brush, advance, ink, layer_.data(), width);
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
