#include "cli/pdf_output.h"

#include <QByteArray>
#include <QPdfWriter>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/headless_window.h"
#include "cli/output_file.h"
#include "raster/page_printer.h"

namespace cli {

int WritePdf(const ladder::Listing& listing, const QString& output,
             const QString& title) {
  QByteArray bytes;
  const raster::PrintResult result = raster::PrintDiagramToPdf(
      listing, title,
      [&title](QPdfWriter& writer) {
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("rungwise"));
        writer.setPageLayout(raster::StandardPageLayout());
      },
      &bytes);
  if (result.error) Complain(ErrorBoxText(*result.error));
  if (const std::optional<std::string> failure = WriteProduct(
          output, bytes, result.painted, "The document could not be made")) {
    Complain(*failure);
    return kExitUnusable;
  }
  return result.error ? kExitFailed : kExitOk;
}

}  // namespace cli
