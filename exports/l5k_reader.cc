#include "exports/l5k_reader.h"

#include "exports/diagnostics.h"

namespace exports {

void ReadL5k(std::string_view /*bytes*/, const std::string& file_name,
             Program* /*out*/) {
  ThrowReadError(file_name, 1, 1, "L5K exports are not read yet");
}

}  // namespace exports
