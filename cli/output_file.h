// Writing what a command makes (a picture, a document) to the output the
// user named, and what refuses an output before anything is made.
#ifndef CLI_OUTPUT_FILE_H_
#define CLI_OUTPUT_FILE_H_

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ladder/output_file.h"

namespace cli {

// Writes what a command made to the output the user named, as
// WriteOutputFile does. What was not `made` is not written: `not_made` says
// why ("The picture could not be encoded"). Returns nothing when all was
// written, else the message, as CannotWrite gives it.
std::optional<std::string> WriteProduct(const QString& output,
                                        const QByteArray& bytes, bool made,
                                        const std::string& not_made);

// Whether writing `output` would replace one of the files a command reads
// (`inputs`), by whatever name or link: then the message to give, as
// CannotWrite gives it. A device or pipe is written into, not replaced, and
// never counts.
std::optional<std::string> ReplacesInput(const QString& output,
                                         const QStringList& inputs);

// "<what> is <width> x <height> pixels, more than one PNG image can hold
// (...); write it as SVG, which has no limit: -o OUT.svg", the message for a
// picture that raster::FitsOneImage refuses.
std::string TooLargeForPng(const std::string& what, int64_t width,
                           int64_t height);

}  // namespace cli

#endif  // CLI_OUTPUT_FILE_H_
