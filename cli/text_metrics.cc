#include "cli/text_metrics.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "raster/font_map.h"

namespace cli {
namespace {

// Points at 96 dots per inch, rounded to whole pixels as the raster does.
int PointsToPixels(int points) {
  const int64_t pixels = (int64_t{points} * 4 + 1) / 3;
  return static_cast<int>(std::clamp<int64_t>(pixels, 1, 2048));
}

}  // namespace

TextLayout LayOutText(const ladder::Font& font, std::string_view utf8) {
  QFont qfont(raster::MapFontFace(font.face));
  qfont.setPixelSize(PointsToPixels(font.size));
  const QFontMetrics metrics(qfont);
  TextLayout layout;
  layout.family = QFontInfo(qfont).family().toStdString();
  layout.pixel_size = qfont.pixelSize();
  layout.advance = metrics.horizontalAdvance(
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  layout.ascent = metrics.ascent();
  layout.height = metrics.height();
  return layout;
}

}  // namespace cli
