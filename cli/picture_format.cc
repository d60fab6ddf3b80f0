#include "cli/picture_format.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QStringList>

#include "cli/command.h"

namespace cli {

PictureFormat PictureFormatOf(const QString& output) {
  if (output == "-") return {};
  const QString ending = QFileInfo(output).suffix().toLower();
  if (ending.isEmpty()) return {};
  if (ending == "svg") return {PictureFormat::Kind::kSvg, {}};
  if (ending == "pdf") return {PictureFormat::Kind::kPdf, {}};
  const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
  const QByteArray asked = ending.toLatin1();
  if (formats.contains(asked)) return {PictureFormat::Kind::kImage, asked};
  QStringList endings = {".svg", ".pdf"};
  for (const QByteArray& format : formats) {
    endings.append("." + QString::fromLatin1(format));
  }
  endings.sort();
  throw UsageError("cannot write \"" + output.toStdString() +
                   "\": a picture is written by its name's ending, one of " +
                   endings.join(", ").toStdString());
}

QByteArray ImageBytes(const QImage& image, const QByteArray& format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format.constData())) return {};
  return bytes;
}

}  // namespace cli
