// Reads an L5X export (the XML form of a controller project, or of one
// program, routine, rung or add-on instruction of it) into a listing.
#ifndef EXPORTS_L5X_READER_H_
#define EXPORTS_L5X_READER_H_

#include <string>
#include <string_view>

#include "exports/program.h"

namespace exports {

// Fills `out` from the export; throws ReadError. A rung that cannot be
// read refuses the export, or is shown as its error (see BrokenRungs).
void ReadL5x(std::string_view bytes, const std::string& file_name,
             BrokenRungs broken, Program* out);

}  // namespace exports

#endif  // EXPORTS_L5X_READER_H_
