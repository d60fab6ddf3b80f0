// Writes the picture of the changed rungs as PNG, SVG or PDF.
#ifndef CLI_DIFF_PICTURE_H_
#define CLI_DIFF_PICTURE_H_

#include <QString>

#include "compare/diff.h"

namespace cli {

// The kind follows the name's ending (.svg, .pdf, else PNG; "-" is PNG on
// standard output), written as every output of the tool is. On failure says
// so on standard error and returns false.
bool WriteDiffPicture(const QString& path, const compare::Version& old_version,
                      const compare::Version& new_version,
                      const compare::ProgramDiff& diff, const QString& old_name,
                      const QString& new_name);

}  // namespace cli

#endif  // CLI_DIFF_PICTURE_H_
