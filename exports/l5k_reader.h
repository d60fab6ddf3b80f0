// Reads an L5K export (the text form of a controller project) into a
// listing.
#ifndef EXPORTS_L5K_READER_H_
#define EXPORTS_L5K_READER_H_

#include <string>
#include <string_view>

#include "exports/program.h"

namespace exports {

// Fills `out` from the export; throws ReadError. A rung that cannot be
// read refuses the export, or is shown as its error (see BrokenRungs).
void ReadL5k(std::string_view bytes, const std::string& file_name,
             BrokenRungs broken, Program* out);

}  // namespace exports

#endif  // EXPORTS_L5K_READER_H_
