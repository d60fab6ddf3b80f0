#include "raster/page_printer.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/pages.h"
#include "raster/font_map.h"
#include "raster/painter_canvas.h"

namespace raster {
namespace {

// The picture's pixels are 96 to the inch.
constexpr double kPictureDpi = 96.0;
// A diagram wider than the page is shrunk to no less than this part of its
// natural size; past that it is cut across into columns of pages, up to
// kMostColumns of them, and shrunk further only when it needs more.
constexpr double kLeastScale = 0.5;
constexpr int kMostColumns = 16;

}  // namespace

QPageLayout StandardPageLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

PrintResult PrintDiagram(QPagedPaintDevice& device,
                         const ladder::Listing& given, const QString& title,
                         const PrintProgress& progress) {
  PrintResult result;
  // An export's long rungs wrap at the page's width (at the diagram's
  // natural size, or the least width rungs wrap at), so that no page goes
  // on sideways to another.
  std::optional<ladder::Listing> paged;
  if (given.sections()) {
    const double natural = device.logicalDpiX() / kPictureDpi;
    const int page_wrap =
        std::max(ladder::Listing::kLeastWrap,
                 static_cast<int>(std::floor(device.width() / natural)));
    if (given.wrap_width() != page_wrap) {
      paged = given;
      paged->set_wrap_width(page_wrap);
    }
  }
  const ladder::Listing& listing = paged ? *paged : given;
  const ladder::DiagramExtent extent = ladder::MeasureDiagram(listing);
  result.error = extent.error;
  QPainter painter;
  if (!painter.begin(&device)) return result;
  result.painted = true;

  const double page_width = device.width();
  const double page_height = device.height();
  QFont header_font(MapFontFace("Tahoma"));
  header_font.setPointSizeF(9);
  painter.setFont(header_font);
  const QFontMetricsF header_metrics(header_font, &device);
  const double header = header_metrics.height() * 2;

  // Picture pixels to device units: natural size, or smaller to fit, and
  // cut across when that would make the texts too small to read.
  const double natural = device.logicalDpiX() / kPictureDpi;
  double scale = std::min(natural, page_width / extent.width);
  int columns = 1;
  if (scale < natural * kLeastScale) {
    scale = natural * kLeastScale;
    columns = static_cast<int>(std::ceil(extent.width * scale / page_width));
    if (columns > kMostColumns) {
      columns = kMostColumns;
      scale = page_width * kMostColumns / extent.width;
    }
  }
  const double column_width = page_width / scale;
  const int rows =
      std::max(1, static_cast<int>((page_height - header) / scale));
  const std::vector<ladder::PageSlice> slices =
      ladder::Paginate(extent.breaks, extent.bottom, rows);
  // Each slice of rows is printed column by column, left to right.
  struct Page {
    ladder::PageSlice rows;
    int left;
    int right;
  };
  std::vector<Page> pages;
  for (const ladder::PageSlice& slice : slices) {
    for (int c = 0; c < columns; ++c) {
      const int left = static_cast<int>(std::floor(c * column_width));
      const int right =
          c + 1 == columns
              ? extent.width
              : static_cast<int>(std::floor((c + 1) * column_width));
      pages.push_back({slice, left, right});
    }
  }
  result.pages = static_cast<int>(pages.size());

  ladder::LadderView view;
  view.SetListing(&listing);
  for (size_t k = 0; k < pages.size(); ++k) {
    if (progress && !progress(static_cast<int>(k), result.pages)) {
      result.pages = static_cast<int>(k);
      result.cancelled = true;
      break;
    }
    if (k > 0) device.newPage();
    const ladder::PageSlice& page = pages[k].rows;
    painter.setFont(header_font);
    painter.setPen(Qt::black);
    const QRectF line(0, 0, page_width, header_metrics.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.drawText(
        line, Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("Page %1 of %2").arg(k + 1).arg(pages.size()));
    painter.drawLine(QPointF(0, header_metrics.height() * 1.25),
                     QPointF(page_width, header_metrics.height() * 1.25));

    painter.save();
    painter.translate(0, header);
    painter.scale(scale, scale);
    const int left = pages[k].left;
    const int right = pages[k].right;
    painter.translate(-left, 0);
    const int height = page.bottom - page.top;
    painter.setClipRect(QRectF(left, 0, right - left, height));
    // The pass scrolls by whole steps; the painter moves the rest.
    const int scroll = page.top / ladder::kScrollStep;
    const int offset = page.top - scroll * ladder::kScrollStep;
    painter.translate(0, -offset);
    PainterCanvas canvas(&painter, extent.width, height + offset);
    canvas.SetVisibleRows(offset, offset + height);
    if (columns > 1) canvas.SetVisibleColumns(left, right);
    try {
      view.DrawListing(canvas, scroll);
    } catch (const ladder::LayoutError& error) {
      result.error = error.what();
    }
    painter.restore();
  }
  painter.end();
  return result;
}

PrintResult PrintDiagramToPdf(const ladder::Listing& listing,
                              const QString& title,
                              const std::function<void(QPdfWriter&)>& setup,
                              QByteArray* pdf, const PrintProgress& progress) {
  pdf->clear();
  PrintResult result;
  QBuffer buffer(pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    setup(writer);
    result = PrintDiagram(writer, listing, title, progress);
    // The writer finishes the document when it goes.
  }
  if (!result.painted) pdf->clear();
  return result;
}

}  // namespace raster
