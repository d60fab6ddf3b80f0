#include "raster/font_map.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>
#include <string_view>

namespace raster {
namespace {

TEST(MapFontFaceTest, WindowsFacesMapToInstalledFamilies) {
  struct Case {
    std::string_view face;
    QStringList families;  // First choice, then fallback.
  };
  const Case cases[] = {
      {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
      {"times new roman", {"Liberation Serif", "DejaVu Serif"}},
      {"\xE5\xAE\x8B\xE4\xBD\x93", {"AR PL UMing CN", "WenQuanYi Zen Hei"}},
      {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
      {"Tahoma", {"Liberation Sans", "DejaVu Sans"}},
      {"TAHOMA", {"Liberation Sans", "DejaVu Sans"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face));
    const QString family = MapFontFace(c.face);
    EXPECT_TRUE(c.families.contains(family)) << family.toStdString();
    EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    if (QFontDatabase::hasFamily(c.families.front())) {
      EXPECT_EQ(family, c.families.front());
    }
  }
}

TEST(MapFontFaceTest, OtherFacesPassThrough) {
  const std::string_view faces[] = {"Liberation Mono", "No Such Face", "",
                                    "\xE9\xBB\x91\xE4\xBD\x93",
                                    "Times New Roman Bold"};
  for (std::string_view face : faces) {
    SCOPED_TRACE(std::string(face));
    EXPECT_EQ(MapFontFace(face),
              QString::fromUtf8(face.data(), static_cast<int>(face.size())));
  }
}

TEST(InstallFontSubstitutionsTest, QFontFindsMappedFamily) {
  InstallFontSubstitutions();
  InstallFontSubstitutions();
  const std::string_view faces[] = {"Tahoma", "MS Sans Serif",
                                    "\xE5\xAE\x8B\xE4\xBD\x93"};
  for (std::string_view face : faces) {
    SCOPED_TRACE(std::string(face));
    const QString requested =
        QString::fromUtf8(face.data(), static_cast<int>(face.size()));
    EXPECT_TRUE(QFont::substitutes(requested).contains(MapFontFace(face),
                                                       Qt::CaseInsensitive));
    EXPECT_EQ(QFontInfo(QFont(requested)).family(), MapFontFace(face));
  }
}

}  // namespace
}  // namespace raster
