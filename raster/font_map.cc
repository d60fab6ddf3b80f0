#include "raster/font_map.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <array>
#include <cstddef>
#include <mutex>

namespace raster {
namespace {

struct FaceMapping {
  std::string_view face;
  const char* family;
  const char* fallback;
};

// The two Chinese entries are the GB2312 name of SimSun, "宋体", in UTF-8.
constexpr std::array<FaceMapping, 7> kMappings = {{
    {"Times New Roman", "Liberation Serif", "DejaVu Serif"},
    {"\xE5\xAE\x8B\xE4\xBD\x93", "AR PL UMing CN", "WenQuanYi Zen Hei"},
    {"SimSun", "AR PL UMing CN", "WenQuanYi Zen Hei"},
    {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"},
    {"Tahoma", "Liberation Sans", "DejaVu Sans"},
    {"Arial", "Liberation Sans", "DejaVu Sans"},
    {"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
}};

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameFace(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

const FaceMapping* FindMapping(std::string_view face) {
  for (const FaceMapping& mapping : kMappings) {
    if (SameFace(mapping.face, face)) return &mapping;
  }
  return nullptr;
}

bool HaveGuiApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) !=
         nullptr;
}

// The installed family for each mapping, looked up once the font database is
// usable.
const std::array<QString, kMappings.size()>& ResolvedFamilies() {
  static const std::array<QString, kMappings.size()> resolved = [] {
    std::array<QString, kMappings.size()> families;
    for (size_t i = 0; i < kMappings.size(); ++i) {
      const QString family = QString::fromLatin1(kMappings[i].family);
      const QString fallback = QString::fromLatin1(kMappings[i].fallback);
      families[i] = QFontDatabase::hasFamily(family) ||
                            !QFontDatabase::hasFamily(fallback)
                        ? family
                        : fallback;
    }
    return families;
  }();
  return resolved;
}

}  // namespace

QString MapFontFace(std::string_view face) {
  const FaceMapping* mapping = FindMapping(face);
  if (mapping == nullptr) {
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
  }
  if (!HaveGuiApplication()) return QString::fromLatin1(mapping->family);
  return ResolvedFamilies()[static_cast<size_t>(mapping - kMappings.data())];
}

void InstallFontSubstitutions() {
  static std::once_flag once;
  if (!HaveGuiApplication()) return;
  std::call_once(once, [] {
    for (const FaceMapping& mapping : kMappings) {
      QFont::insertSubstitution(
          QString::fromUtf8(mapping.face.data(),
                            static_cast<qsizetype>(mapping.face.size())),
          MapFontFace(mapping.face));
    }
  });
}

}  // namespace raster
