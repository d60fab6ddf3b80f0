#include "cli/pdf_output.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <string>

#include "cli/command.h"
#include "cli/headless_window.h"
#include "raster/page_printer.h"

namespace cli {

int WritePdf(const ladder::Listing& listing, const QString& output,
             const QString& title) {
  QSaveFile file(output);
  raster::PrintResult result;
  bool saved = file.open(QIODevice::WriteOnly);
  if (saved) {
    QPdfWriter writer(&file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("rungwise"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    result = raster::PrintDiagram(writer, listing, title);
  }
  // The writer finishes the document when it goes.
  saved = saved && result.painted && file.commit();
  if (result.error) Complain(ErrorBoxText(*result.error));
  if (!saved) {
    Complain("Cannot write file \"" + output.toStdString() + "\"");
    return kExitUnusable;
  }
  return result.error ? kExitFailed : kExitOk;
}

}  // namespace cli
