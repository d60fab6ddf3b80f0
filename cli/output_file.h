// Writing what a command makes (a picture, a document) to the target the
// user named, without changing what kind of thing the target is.
#ifndef CLI_OUTPUT_FILE_H_
#define CLI_OUTPUT_FILE_H_

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The target that stands for standard output.
inline constexpr char kStandardOutput[] = "-";

// Writes `bytes` to `target`:
// - "-" is standard output;
// - a link is followed to the file it names, which is written; the link
//   stays as it is;
// - a regular file, or a name not taken yet, is replaced whole or not at
//   all: the bytes go to a new file beside it, renamed over it once they
//   are all written; a replaced file keeps its permissions;
// - a character device or named pipe is written straight into (a pipe waits
//   for its reader, as a shell's redirection does); nothing is renamed over
//   it;
// - a directory, a block device or a socket is refused.
// Returns nothing when all was written, else the reason in the system's
// words, e.g. "No space left on device".
std::optional<std::string> WriteOutputFile(const std::string& target,
                                           std::string_view bytes);

// "Cannot write file "<target>". <reason>", the message for a failed write.
std::string CannotWrite(const std::string& target, const std::string& reason);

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
