// The kind of picture an output's name asks for, by its ending: SVG, PDF, or
// an image format Qt's image writer supports (PNG, BMP, JPEG, ...).
#ifndef CLI_PICTURE_FORMAT_H_
#define CLI_PICTURE_FORMAT_H_

#include <QByteArray>
#include <QImage>
#include <QString>

namespace cli {

struct PictureFormat {
  enum class Kind { kImage, kSvg, kPdf };
  Kind kind = Kind::kImage;
  QByteArray image_format = "png";  // for kImage, as Qt's writer names it
};

// The format `output` names: .svg, .pdf, or an ending Qt's image writer
// writes; "-" and a name without an ending (a device such as /dev/stdout)
// are PNG. Throws UsageError naming the endings it writes for any other.
PictureFormat PictureFormatOf(const QString& output);

// The image encoded in `format`; empty when it cannot be.
QByteArray ImageBytes(const QImage& image, const QByteArray& format);

}  // namespace cli

#endif  // CLI_PICTURE_FORMAT_H_
