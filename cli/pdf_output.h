// The whole diagram as a paginated PDF, for render with an output ending in
// .pdf.
#ifndef CLI_PDF_OUTPUT_H_
#define CLI_PDF_OUTPUT_H_

#include <QString>

#include "ladder/listing.h"

namespace cli {

// Writes `listing` to `output` on A4 pages headed by `title`; returns the
// exit code, having told what went wrong on standard error.
int WritePdf(const ladder::Listing& listing, const QString& output,
             const QString& title);

}  // namespace cli

#endif  // CLI_PDF_OUTPUT_H_
