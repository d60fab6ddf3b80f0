// Maps the face names a ladder file asks for to fonts installed here.
#ifndef RASTER_FONT_MAP_H_
#define RASTER_FONT_MAP_H_

#include <QString>
#include <string_view>

namespace raster {

// Returns the installed family to draw `face` (UTF-8) with. Known Windows
// faces map to a metric-compatible or script-compatible family ("Times New
// Roman" to "Liberation Serif", "宋体" to "AR PL UMing CN", "MS Sans Serif"
// and "Tahoma" to "Liberation Sans"), falling back to a second family when the
// first is not installed; ASCII names match regardless of case. Any other face
// comes back unchanged. Before a QGuiApplication exists the first choice is
// returned without checking that it is installed.
QString MapFontFace(std::string_view face);

// Registers the same mapping with QFont::insertSubstitution, so a QFont asked
// for a Windows face finds the installed family too. Call once a
// QGuiApplication exists; calling it again does nothing.
void InstallFontSubstitutions();

}  // namespace raster

#endif  // RASTER_FONT_MAP_H_
