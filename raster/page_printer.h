// The whole diagram on pages of a printer or a PDF: a header with the file's
// name and the page number on each, the rungs cut by ladder::Paginate.
#ifndef RASTER_PAGE_PRINTER_H_
#define RASTER_PAGE_PRINTER_H_

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "ladder/listing.h"

class QPagedPaintDevice;
class QPdfWriter;

namespace raster {

// The page the diagram is printed on unless the user picks another: A4,
// upright, with margins of 15 mm, for the window's print and the tool's PDF
// alike.
QPageLayout StandardPageLayout();

struct PrintResult {
  int pages = 0;
  // The message of the line that stops the drawing; the pages show what
  // was drawn before it.
  std::optional<std::string> error;
  bool painted = false;    // false when the device could not be painted on
  bool cancelled = false;  // the progress asked to stop; `pages` were done
};

// Told before each page is drawn: the pages done and the pages in all.
// Returning false stops the printing there.
using PrintProgress = std::function<bool(int done, int pages)>;

// Prints `listing` on `device`, scaled down where the diagram is wider than
// the page, to half its size at the least; wider still, each page's rows
// are cut across into as many pages as they need (16 at most, smaller past
// that). `title` heads every page.
PrintResult PrintDiagram(QPagedPaintDevice& device,
                         const ladder::Listing& listing, const QString& title,
                         const PrintProgress& progress = nullptr);

// Prints `listing` as PrintDiagram does, on a PDF document made in memory:
// `setup` sets its writer up (pages, resolution, title) before the first
// page, and `*pdf` gets the document. Written to a file afterwards, a
// failed write can be told, which a writer given the file's name keeps to
// itself.
PrintResult PrintDiagramToPdf(const ladder::Listing& listing,
                              const QString& title,
                              const std::function<void(QPdfWriter&)>& setup,
                              QByteArray* pdf,
                              const PrintProgress& progress = nullptr);

}  // namespace raster

#endif  // RASTER_PAGE_PRINTER_H_
