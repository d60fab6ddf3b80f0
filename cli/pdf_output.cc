#include "cli/pdf_output.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/headless_window.h"
#include "cli/output_file.h"
#include "raster/page_printer.h"

namespace cli {

int WritePdf(const ladder::Listing& listing, const QString& output,
             const QString& title) {
  QByteArray bytes;
  raster::PrintResult result;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("rungwise"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    result = raster::PrintDiagram(writer, listing, title);
    // The writer finishes the document when it goes.
  }
  if (result.error) Complain(ErrorBoxText(*result.error));
  std::optional<std::string> failure;
  if (!result.painted) {
    failure = "The document could not be made";
  } else {
    failure = WriteOutputFile(
        QFile::encodeName(output).toStdString(),
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  }
  if (failure) {
    Complain(CannotWrite(output.toStdString(), *failure));
    return kExitUnusable;
  }
  return result.error ? kExitFailed : kExitOk;
}

}  // namespace cli
