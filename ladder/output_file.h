// Writing what the programs make (a picture, a document) to the target the
// user named, without changing what kind of thing the target is.
#ifndef LADDER_OUTPUT_FILE_H_
#define LADDER_OUTPUT_FILE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ladder {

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

// Whether writing `target` would replace one of the files read (`inputs`),
// by whatever name or link: then the message to give, as CannotWrite gives
// it. A device or pipe is written into, not replaced, and never counts.
std::optional<std::string> ReplacesInput(
    const std::string& target, const std::vector<std::string>& inputs);

// "Cannot write file "<target>". <reason>", the message for a failed write.
std::string CannotWrite(const std::string& target, const std::string& reason);

}  // namespace ladder

#endif  // LADDER_OUTPUT_FILE_H_
