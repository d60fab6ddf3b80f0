#include "cli/diff_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/output_file.h"
#include "cli/picture_format.h"
#include "cli/svg_writer.h"
#include "cli/text_metrics.h"
#include "compare/change_sheet.h"
#include "ladder/recording_canvas.h"
#include "raster/image_canvas.h"

namespace cli {
namespace {

// PDF readers refuse pages of more than 200 inches a side: a longer sheet
// goes on more pages, and a wider one is refused.
constexpr int kPdfPageRows = 14000;
constexpr int kPdfPageColumns = 14000;

// The sheet's pixels on pages one pixel a point at 96 dots an inch, each as
// tall as its share of the sheet.
QByteArray PdfBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(96);
  pdf.setTitle(QStringLiteral("Changed rungs"));
  pdf.setCreator(QStringLiteral("rungwise"));
  const auto page_for = [&](int top) {
    const int rows = std::min(kPdfPageRows, image.height() - top);
    pdf.setPageLayout(QPageLayout(
        QPageSize(QSizeF(image.width() * 0.75, rows * 0.75), QPageSize::Point,
                  QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF()));
    return rows;
  };
  int rows = page_for(0);
  QPainter painter;
  if (!painter.begin(&pdf)) return QByteArray();
  for (int top = 0;;) {
    painter.drawImage(QPoint(0, 0), image.copy(0, top, image.width(), rows));
    top += rows;
    if (top >= image.height()) break;
    rows = page_for(top);
    pdf.newPage();
  }
  painter.end();
  return bytes;
}

}  // namespace

bool WriteDiffPicture(const QString& path, const compare::Version& old_version,
                      const compare::Version& new_version,
                      const compare::ProgramDiff& diff, const QString& old_name,
                      const QString& new_name) {
  const std::string old_label = QFileInfo(old_name).fileName().toStdString();
  const std::string new_label = QFileInfo(new_name).fileName().toStdString();
  const auto draw = [&](ladder::Canvas& canvas) {
    return compare::DrawChangeSheet(canvas, old_version, new_version, diff,
                                    old_label, new_label);
  };
  ladder::RecordingCanvas recording(compare::kSheetWidth, 1);
  const compare::SheetSize size = draw(recording);
  QByteArray bytes;
  const PictureFormat format = PictureFormatOf(path);
  if (format.kind == PictureFormat::Kind::kSvg) {
    bytes = QByteArray::fromStdString(
        WriteSvg(recording.ops(), size.width, size.height, LayOutText));
  } else {
    const bool pdf = format.kind == PictureFormat::Kind::kPdf;
    // The sheet is drawn whole before it is encoded or cut into pages.
    if (!raster::FitsOneImage(size.width, size.height)) {
      Complain(TooLargeForPng("The picture of the changes", size.width,
                              size.height));
      return false;
    }
    if (pdf && size.width > kPdfPageColumns) {
      Complain("The picture of the changes is " + std::to_string(size.width) +
               " pixels wide, more than a PDF page can be (" +
               std::to_string(kPdfPageColumns) +
               "); write it as PNG or SVG: -o OUT.png");
      return false;
    }
    raster::ImageCanvas canvas(size.width, size.height);
    draw(canvas);
    bytes = pdf ? PdfBytes(canvas.image())
                : ImageBytes(canvas.image(), format.image_format);
  }
  if (const std::optional<std::string> failure = WriteProduct(
          path, bytes, !bytes.isEmpty(), "The picture could not be encoded")) {
    Complain(*failure);
    return false;
  }
  return true;
}

}  // namespace cli
