#include "cli/diff_picture.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <string>

#include "cli/command.h"
#include "cli/svg_writer.h"
#include "cli/text_metrics.h"
#include "compare/change_sheet.h"
#include "ladder/recording_canvas.h"
#include "raster/image_canvas.h"

namespace cli {
namespace {

// PDF readers refuse pages taller than 200 inches; a longer sheet goes on
// more pages.
constexpr int kPdfPageRows = 14000;

bool SaveBytes(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
         file.commit();
}

bool SavePng(const QString& path, const QImage& image) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") &&
         file.commit();
}

// The sheet's pixels on pages one pixel a point at 96 dots an inch, each as
// tall as its share of the sheet.
bool SavePdf(const QString& path, const QImage& image) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  {
    QPdfWriter pdf(&file);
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
    if (!painter.begin(&pdf)) return false;
    for (int top = 0;;) {
      painter.drawImage(QPoint(0, 0), image.copy(0, top, image.width(), rows));
      top += rows;
      if (top >= image.height()) break;
      rows = page_for(top);
      if (!pdf.newPage()) return false;
    }
    painter.end();
  }
  return file.commit();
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
  bool saved;
  if (path.endsWith(".svg", Qt::CaseInsensitive)) {
    saved = SaveBytes(
        path, QByteArray::fromStdString(WriteSvg(recording.ops(), size.width,
                                                 size.height, LayOutText)));
  } else {
    raster::ImageCanvas canvas(size.width, size.height);
    draw(canvas);
    saved = path.endsWith(".pdf", Qt::CaseInsensitive)
                ? SavePdf(path, canvas.image())
                : SavePng(path, canvas.image());
  }
  if (!saved) Complain("Cannot write file \"" + path.toStdString() + "\"");
  return saved;
}

}  // namespace cli
